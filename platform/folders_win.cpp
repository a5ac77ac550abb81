#include "platform/folders.h"

#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <stdexcept>

#include "platform/win32_text.h"
#include "shared/line_list.h"

namespace quorvane::platform {
namespace {

using win32::ErrorText;
using win32::Wide;

// A drive's root keeps its separator: "C:" alone means the drive's current
// folder, not its root.
std::wstring WideWithoutTrailingSeparator(std::wstring path) {
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/') &&
           !(path.size() == 3 && path[1] == L':')) {
        path.pop_back();
    }
    return path;
}

// A folder whose name is outside code page 1251 is given by its short form,
// which still leads there; one that has none is refused by name.
std::string WithoutTrailingSeparator(std::wstring path) {
    return win32::RequiredPathText(WideWithoutTrailingSeparator(std::move(path)));
}

std::wstring ProgramFolder() {
    // GetModuleFileNameW truncates silently and returns the buffer's size
    // instead of saying how much it needs.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            throw ReasonedError(
                Reason{ReasonKind::ProgramFileUnknown, {ErrorText(GetLastError())}});
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    const auto slash = buffer.find_last_of(L"\\/");
    buffer.resize(slash == std::wstring::npos ? 0 : slash + 1);
    // Started by its short name (a Run value may hold "C:\PROGRA~2\..."),
    // the folder is still the one below Program Files.
    return win32::LongPath(WideWithoutTrailingSeparator(buffer));
}

// Calls a Win32 function of the GetSystemDirectoryW kind, which returns the
// length it needs when the buffer is too small, until the text fits.
template <typename Call>
std::wstring GrowingBuffer(Call call, ReasonKind unknown) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            throw ReasonedError(Reason{unknown, {ErrorText(GetLastError())}});
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(static_cast<std::size_t>(length) + 1);
    }
}

}  // namespace

std::string CommonAppDataDir() {
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_APPDATA, FALSE)) {
        throw ReasonedError(Reason{ReasonKind::AppDataFolderUnknown});
    }
    return WithoutTrailingSeparator(path);
}

// The suite's modules are 32-bit programs: the system directory they see is
// the WOW64 one when this program is a 64-bit build.
std::string SystemDir() {
    return WithoutTrailingSeparator(GrowingBuffer(
        [](wchar_t* buffer, DWORD size) {
            if constexpr (sizeof(void*) == 8) {
                return GetSystemWow64DirectoryW(buffer, size);
            } else {
                return GetSystemDirectoryW(buffer, size);
            }
        },
        ReasonKind::SystemFolderUnknown));
}

std::string ProgramDir() {
    return WithoutTrailingSeparator(ProgramFolder());
}

std::filesystem::path ProgramDirPath() {
    return ProgramFolder();
}

void MakeProgramDirCurrent() {
    const std::wstring folder = ProgramFolder();
    if (!SetCurrentDirectoryW(folder.c_str())) {
        throw FileError(folder, Reason{ReasonKind::FolderEnter, {ErrorText(GetLastError())}});
    }
}

std::string CurrentDir() {
    return WithoutTrailingSeparator(GrowingBuffer(
        [](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); },
        ReasonKind::CurrentFolderUnknown));
}

void SetCurrentDir(const std::string& dir) {
    if (!SetCurrentDirectoryW(Wide(dir).c_str())) {
        throw FileError(Wide(dir), Reason{ReasonKind::FolderEnter, {ErrorText(GetLastError())}});
    }
}

}  // namespace quorvane::platform
