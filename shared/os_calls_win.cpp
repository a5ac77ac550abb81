#include "shared/os_calls.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>

namespace quorvane::os {

std::FILE* CreateNewFile(const std::filesystem::path& path) {
    // Not every C runtime on Windows knows fopen's "x".
    const int fd =
        _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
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
    return _wfopen(path.c_str(), L"wb");
}

std::FILE* OpenForAppending(const std::filesystem::path& path) {
    // No _O_CREAT: a missing file is an error, as on POSIX.
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_APPEND | _O_BINARY);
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

}  // namespace

std::error_code ReplaceByRename(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    constexpr DWORD kPatienceMs = 1000;
    DWORD waited = 0;
    DWORD pause = 10;
    for (;;) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return {};
        }
        const DWORD error = GetLastError();
        if (!HeldForNow(error) || waited >= kPatienceMs) {
            return {static_cast<int>(error), std::system_category()};
        }
        pause = std::min(pause, kPatienceMs - waited);
        Sleep(pause);
        waited += pause;
        pause *= 2;
    }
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
