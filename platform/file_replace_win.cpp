#include "platform/file_replace.h"

#include <windows.h>

#include <atomic>
#include <filesystem>

#include "platform/win32_text.h"
#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"

namespace quorvane::platform {
namespace {

using win32::ErrorText;

// A name in the target's own folder, so the final move is a rename on one
// volume and happens in one step.
std::wstring TemporaryBeside(const std::wstring& target) {
    static std::atomic<unsigned> counter{0};
    return target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(counter++);
}

// The copy's data must be on disk before the rename makes it the target, or
// a crash could leave a target whose name is new and whose content is not.
// Returns the error, or ERROR_SUCCESS.
DWORD FlushFile(const std::wstring& plainPath) {
    const std::wstring path = os::ReachablePath(plainPath).native();
    // A read-only source gives a read-only copy, which cannot be opened
    // for writing; the flag goes back once the data is flushed.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool readOnly =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly) {
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    DWORD error = ERROR_SUCCESS;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
    } else {
        if (!FlushFileBuffers(file)) {
            error = GetLastError();
        }
        CloseHandle(file);
    }
    if (readOnly) {
        SetFileAttributesW(path.c_str(), attributes);
    }
    return error;
}

bool DiskFull(DWORD error) {
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
}

// A write to target that failed: a full disk is told as such.
[[noreturn]] void FailWrite(const std::filesystem::path& target, DWORD error) {
    const Reason reason = Reason{ReasonKind::FileWrite, {ErrorText(error)}};
    if (DiskFull(error)) {
        throw NoRoomOnDiskError(target, reason);
    }
    throw FileError(target, reason);
}

[[noreturn]] void FailReplace(const std::filesystem::path& target, DWORD error) {
    throw FileError(target, Reason{ReasonKind::FileReplace, {ErrorText(error)}});
}

}  // namespace

void MoveFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target) {
    const std::error_code moved = os::ReplaceByRename(source, target);
    if (!moved) {
        return;
    }
    if (moved.value() != ERROR_NOT_SAME_DEVICE) {
        FailReplace(target, static_cast<DWORD>(moved.value()));
    }
    // Another volume: a rename cannot reach it, so the copy goes beside the
    // target first and the replace stays a single step.
    CopyFileReplacing(source, target);
    // The target is in place; a source that cannot be removed is only a
    // leftover, not a failed install.
    DeleteFileW(os::ReachablePath(source).c_str());
}

void CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target) {
    const std::wstring& wideTarget = target.native();
    // Copies cut short by a crash are cleared on the next copy to the target.
    const std::string targetName = FromOsPath(target.filename());
    RemoveStaleFiles(
        target.parent_path(),
        [&](std::string_view name) { return IsTemporaryName(name, targetName, ".tmp"); },
        kStaleTemporaryAge);
    const std::wstring temp = os::ReachablePath(TemporaryBeside(wideTarget)).native();
    // Made first on its own, so a folder that lets no file be made is told
    // apart from a source that cannot be read.
    const HANDLE made = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (made == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        throw NoRoomBesideError(target, Reason{ReasonKind::FileCreateBeside, {ErrorText(error)}},
                                error == ERROR_ACCESS_DENIED);
    }
    CloseHandle(made);
    if (!CopyFileW(os::ReachablePath(source).c_str(), temp.c_str(), FALSE)) {
        const DWORD error = GetLastError();
        DeleteFileW(temp.c_str());
        if (DiskFull(error)) {
            FailWrite(target, error);
        }
        throw FileError(source, Reason{ReasonKind::FileCopy, {ErrorText(error)}});
    }
    if (const DWORD error = FlushFile(temp); error != ERROR_SUCCESS) {
        DeleteFileW(temp.c_str());
        FailWrite(target, error);
    }
    if (const std::error_code moved = os::ReplaceByRename(temp, wideTarget)) {
        DeleteFileW(temp.c_str());
        FailReplace(target, static_cast<DWORD>(moved.value()));
    }
}

void OverwriteFileInPlace(const std::filesystem::path& source,
                          const std::filesystem::path& target) {
    const HANDLE in =
        CreateFileW(os::ReachablePath(source).c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        throw FileError(source, Reason{ReasonKind::FileOpen, {ErrorText(GetLastError())}});
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(in, &size)) {
        const DWORD error = GetLastError();
        CloseHandle(in);
        throw FileError(source, Reason{ReasonKind::FileReadBecause, {ErrorText(error)}});
    }
    // Opened whole: nothing is cut before the room is known.
    const HANDLE out = CreateFileW(os::ReachablePath(target).c_str(), GENERIC_WRITE, 0,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        CloseHandle(in);
        const Reason reason = Reason{ReasonKind::FileOpenForWriting, {ErrorText(error)}};
        if (error == ERROR_ACCESS_DENIED) {
            throw AccessDeniedError(target, reason);
        }
        throw FileError(target, reason);
    }
    const auto failBeforeWriting = [&](const Reason& what) {
        CloseHandle(in);
        CloseHandle(out);
        throw FileError(target, what);
    };
    LARGE_INTEGER oldSize{};
    if (!GetFileSizeEx(out, &oldSize)) {
        failBeforeWriting(Reason{ReasonKind::FileReadBecause, {ErrorText(GetLastError())}});
    }
    const std::wstring folder = target.parent_path().wstring() + L"\\";
    ULARGE_INTEGER room{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &room, nullptr, nullptr)) {
        failBeforeWriting(Reason{ReasonKind::DiskRoomUnknown, {ErrorText(GetLastError())}});
    }
    // Cutting the old content frees its clusters for the new one. Counted
    // in whole clusters of the usual 4 KiB: the old content's room rounded
    // down, the new one's up.
    constexpr ULONGLONG kCluster = 4096;
    const auto needed =
        (static_cast<ULONGLONG>(size.QuadPart) + kCluster - 1) / kCluster * kCluster;
    const ULONGLONG available =
        room.QuadPart + static_cast<ULONGLONG>(oldSize.QuadPart) / kCluster * kCluster;
    if (available < needed) {
        CloseHandle(in);
        CloseHandle(out);
        throw NoRoomOnDiskError(
            target,
            Reason{ReasonKind::NoRoomOnDisk, {std::to_string(needed), std::to_string(available)}});
    }
    // The file pointer is at its start: this cuts it to nothing.
    if (!SetEndOfFile(out)) {
        failBeforeWriting(Reason{ReasonKind::FileWrite, {ErrorText(GetLastError())}});
    }
    DWORD error = ERROR_SUCCESS;
    std::filesystem::path failed = target;
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer, sizeof buffer, &got, nullptr)) {
            error = GetLastError();
            failed = source;
            break;
        }
        if (got == 0) {
            break;
        }
        DWORD written = 0;
        if (!WriteFile(out, buffer, got, &written, nullptr) || written != got) {
            error = GetLastError();
            break;
        }
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(out)) {
        error = GetLastError();
    }
    CloseHandle(in);
    CloseHandle(out);
    if (error != ERROR_SUCCESS) {
        const Reason reason =
            failed == target ? Reason{ReasonKind::FileWrite, {ErrorText(error)}}
                             : Reason{ReasonKind::FileOtherNamed,
                                      {FromOsPath(source)},
                                      {Reason{ReasonKind::FileReadBecause, {ErrorText(error)}}}};
        throw PartlyWrittenError(target, reason);
    }
}

}  // namespace quorvane::platform
