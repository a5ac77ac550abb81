#include "shared/os_calls.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace quorvane::os {

std::filesystem::path ReachablePath(const std::filesystem::path& path) {
    // A folder's own limit is shorter by the room an 8.3 name needs.
    constexpr std::size_t kPlainLimit = MAX_PATH - 12;
    const std::wstring& text = path.native();
    if (text.size() < kPlainLimit || text.rfind(L"\\\\?\\", 0) == 0 ||
        text.rfind(L"\\\\.\\", 0) == 0) {
        return path;
    }
    const DWORD needed = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(text.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) {
        return path;
    }
    full.resize(written);
    if (full.size() < kPlainLimit) {
        return full;
    }
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
    }
    return L"\\\\?\\" + full;
}

std::FILE* CreateNewFile(const std::filesystem::path& path) {
    // Not every C runtime on Windows knows fopen's "x".
    const int fd = _wopen(ReachablePath(path).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        _close(fd);
    }
    return file;
}

std::FILE* OpenForWriting(const std::filesystem::path& path) {
    return _wfopen(ReachablePath(path).c_str(), L"wb");
}

std::FILE* OpenForAppending(const std::filesystem::path& path) {
    // No _O_CREAT: a missing file is an error, as on POSIX.
    const int fd = _wopen(ReachablePath(path).c_str(), _O_WRONLY | _O_APPEND | _O_BINARY);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "ab");
    if (file == nullptr) {
        _close(fd);
    }
    return file;
}

bool FlushToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

namespace {

// Errors of a target that someone else holds open for now; a folder that
// refuses this user is no such error, but it never reaches a rename: the
// temporary file beside the target could not have been made.
bool HeldForNow(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// A refused read is only a hold when the file is shared badly: a file this
// user may not read at all stays refused however long we wait.
bool ReadHeldForNow(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Runs attempt until it succeeds, fails for good, or about a second of
// holds has passed; returns the last error, or ERROR_SUCCESS.
template <typename Attempt, typename Held>
DWORD WithPatience(Attempt attempt, Held held) {
    constexpr DWORD kPatienceMs = 1000;
    DWORD waited = 0;
    DWORD pause = 10;
    for (;;) {
        if (attempt()) {
            return ERROR_SUCCESS;
        }
        const DWORD error = GetLastError();
        if (!held(error) || waited >= kPatienceMs) {
            return error;
        }
        pause = std::min(pause, kPatienceMs - waited);
        Sleep(pause);
        waited += pause;
        pause *= 2;
    }
}

}  // namespace

std::FILE* OpenForReading(const std::filesystem::path& path, std::error_code& error) {
    HANDLE handle = INVALID_HANDLE_VALUE;
    // Shared as the C runtime shares a read, and for deletion too, so a
    // save that replaces the file by a rename is not held up by us.
    const DWORD code = WithPatience(
        [&] {
            handle = CreateFileW(ReachablePath(path).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return handle != INVALID_HANDLE_VALUE;
        },
        ReadHeldForNow);
    if (code != ERROR_SUCCESS) {
        error = {static_cast<int>(code), std::system_category()};
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        error = {errno, std::generic_category()};
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) {
        error = {errno, std::generic_category()};
        _close(fd);
        return nullptr;
    }
    error.clear();
    return file;
}

std::error_code ReplaceByRename(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    const std::filesystem::path source = ReachablePath(from);
    const std::filesystem::path target = ReachablePath(to);
    const DWORD code = WithPatience(
        [&] {
            return MoveFileExW(source.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
        },
        HeldForNow);
    if (code == ERROR_SUCCESS) {
        return {};
    }
    return {static_cast<int>(code), std::system_category()};
}

namespace {

class HandleHold final : public FileHold {
public:
    explicit HandleHold(HANDLE handle) : handle_(handle) {}
    ~HandleHold() override { CloseHandle(handle_); }
    HandleHold(const HandleHold&) = delete;
    HandleHold& operator=(const HandleHold&) = delete;

private:
    HANDLE handle_;
};

}  // namespace

std::unique_ptr<FileHold> HoldFile(const std::filesystem::path& path, std::error_code& error) {
    // Shared with no one; the system deletes the file when the handle
    // closes, at a crash too.
    const HANDLE handle = CreateFileW(ReachablePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        error = code == ERROR_SHARING_VIOLATION
                    ? std::make_error_code(std::errc::device_or_resource_busy)
                    : std::error_code(static_cast<int>(code), std::system_category());
        return nullptr;
    }
    error.clear();
    return std::make_unique<HandleHold>(handle);
}

std::tm LocalParts(std::time_t moment) {
    std::tm parts{};
    localtime_s(&parts, &moment);
    return parts;
}

std::tm UtcParts(std::time_t moment) {
    std::tm parts{};
    gmtime_s(&parts, &moment);
    return parts;
}

}  // namespace quorvane::os
