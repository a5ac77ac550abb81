#include "shared/os_calls.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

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

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

bool NotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH ||
           error == ERROR_BAD_NET_NAME || error == ERROR_INVALID_DRIVE || error == ERROR_NOT_READY;
}

std::filesystem::file_type TypeOfAttributes(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? std::filesystem::file_type::directory
                                                        : std::filesystem::file_type::regular;
}

// The attributes of what a link points at, as the std::filesystem calls
// follow links.
bool AttributesOfTarget(const std::filesystem::path& reachable, DWORD& attributes) {
    const HANDLE handle =
        CreateFileW(reachable.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != FALSE;
    const DWORD code = GetLastError();
    CloseHandle(handle);
    SetLastError(code);
    attributes = info.dwFileAttributes;
    return known;
}

bool StandardInfo(const std::filesystem::path& path, WIN32_FILE_ATTRIBUTE_DATA& data,
                  std::error_code& error) {
    if (GetFileAttributesExW(ReachablePath(path).c_str(), GetFileExInfoStandard, &data) == FALSE) {
        error = LastError();
        return false;
    }
    error.clear();
    return true;
}

}  // namespace

std::filesystem::file_type TypeOf(const std::filesystem::path& path, std::error_code& error) {
    const std::filesystem::path reachable = ReachablePath(path);
    DWORD attributes = GetFileAttributesW(reachable.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        !AttributesOfTarget(reachable, attributes)) {
        attributes = INVALID_FILE_ATTRIBUTES;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (NotFound(code)) {
            error.clear();
            return std::filesystem::file_type::not_found;
        }
        error = {static_cast<int>(code), std::system_category()};
        return std::filesystem::file_type::none;
    }
    error.clear();
    return TypeOfAttributes(attributes);
}

bool Exists(const std::filesystem::path& path, std::error_code& error) {
    const std::filesystem::file_type type = TypeOf(path, error);
    return !error && type != std::filesystem::file_type::not_found;
}

std::uintmax_t FileSize(const std::filesystem::path& path, std::error_code& error) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!StandardInfo(path, data, error)) {
        return static_cast<std::uintmax_t>(-1);
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = std::make_error_code(std::errc::is_a_directory);
        return static_cast<std::uintmax_t>(-1);
    }
    return (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::filesystem::file_time_type LastWriteTime(const std::filesystem::path& path,
                                              std::error_code& error) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!StandardInfo(path, data, error)) {
        return std::filesystem::file_time_type::min();
    }
    // Whole seconds since 1970, as the C runtime's stat gives them: a
    // time stored from an earlier version still compares equal.
    constexpr std::uint64_t kTicksPerSecond = 10000000;
    constexpr std::uint64_t kTicksTo1970 = 116444736000000000;
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    const auto seconds =
        std::chrono::seconds(static_cast<std::int64_t>(ticks / kTicksPerSecond) -
                             static_cast<std::int64_t>(kTicksTo1970 / kTicksPerSecond));
    return std::chrono::file_clock::from_sys(std::chrono::sys_seconds(seconds));
}

bool Remove(const std::filesystem::path& path, std::error_code& error) {
    const std::filesystem::path reachable = ReachablePath(path);
    const DWORD attributes = GetFileAttributesW(reachable.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (NotFound(code)) {
            error.clear();
            return false;
        }
        error = {static_cast<int>(code), std::system_category()};
        return false;
    }
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Only a sharing violation is waited out: a refusal stays a refusal.
    const DWORD code = WithPatience(
        [&] {
            return (folder ? RemoveDirectoryW(reachable.c_str())
                           : DeleteFileW(reachable.c_str())) != FALSE;
        },
        ReadHeldForNow);
    if (code == ERROR_SUCCESS || NotFound(code)) {
        error.clear();
        return code == ERROR_SUCCESS;
    }
    error = {static_cast<int>(code), std::system_category()};
    return false;
}

bool MakeFolders(const std::filesystem::path& path, std::error_code& error) {
    const std::filesystem::file_type type = TypeOf(path, error);
    if (error) {
        return false;
    }
    if (type == std::filesystem::file_type::directory) {
        return false;
    }
    if (type != std::filesystem::file_type::not_found) {
        error = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    const std::filesystem::path above = path.parent_path();
    if (above != path && above.has_relative_path()) {
        MakeFolders(above, error);
        if (error) {
            return false;
        }
    }
    if (CreateDirectoryW(ReachablePath(path).c_str(), nullptr) == FALSE) {
        const DWORD code = GetLastError();
        // Made meanwhile by someone else: there all the same.
        if (code == ERROR_ALREADY_EXISTS &&
            TypeOf(path, error) == std::filesystem::file_type::directory) {
            return false;
        }
        error = {static_cast<int>(code), std::system_category()};
        return false;
    }
    error.clear();
    return true;
}

std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder, std::error_code& error) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(ReachablePath(folder / L"*").c_str(), FindExInfoBasic,
                                           &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        // An empty root lists nothing at all.
        const DWORD code = GetLastError();
        error = code == ERROR_FILE_NOT_FOUND
                    ? std::error_code()
                    : std::error_code(static_cast<int>(code), std::system_category());
        return entries;
    }
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        FolderEntry entry{folder / std::wstring(name), TypeOfAttributes(found.dwFileAttributes)};
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            std::error_code unknown;
            entry.type = TypeOf(entry.path, unknown);
        }
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found) != FALSE);
    const DWORD code = GetLastError();
    FindClose(search);
    error = code == ERROR_NO_MORE_FILES
                ? std::error_code()
                : std::error_code(static_cast<int>(code), std::system_category());
    return entries;
}

std::filesystem::path CurrentFolder() {
    return std::filesystem::current_path();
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
