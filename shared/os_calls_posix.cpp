#include "shared/os_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace quorvane::os {

std::filesystem::path ReachablePath(const std::filesystem::path& path) {
    return path;
}

std::FILE* CreateNewFile(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "wbx");
}

std::FILE* OpenForWriting(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "wb");
}

std::FILE* OpenForAppending(const std::filesystem::path& path) {
    // Without O_CREAT a missing file gives null, and O_NOFOLLOW refuses a path whose last part is
    // a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "ab");
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}

std::FILE* OpenForReading(const std::filesystem::path& path, std::error_code& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    error = file == nullptr ? std::error_code(errno, std::generic_category()) : std::error_code();
    return file;
}

bool FlushToDisk(std::FILE* file) {
    // fflush hands the stdio buffer to the kernel and only then can fsync send those bytes to the
    // device.
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

std::error_code ReplaceByRename(const std::filesystem::path& from,
                                const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return {errno, std::generic_category()};
    }
    return {};
}

std::filesystem::file_type TypeOf(const std::filesystem::path& path, std::error_code& error) {
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::not_found) {
        error.clear();
    }
    return error ? std::filesystem::file_type::none : type;
}

bool Exists(const std::filesystem::path& path, std::error_code& error) {
    return std::filesystem::exists(path, error);
}

std::uintmax_t FileSize(const std::filesystem::path& path, std::error_code& error) {
    return std::filesystem::file_size(path, error);
}

std::filesystem::file_time_type LastWriteTime(const std::filesystem::path& path,
                                              std::error_code& error) {
    return std::filesystem::last_write_time(path, error);
}

bool Remove(const std::filesystem::path& path, std::error_code& error) {
    return std::filesystem::remove(path, error);
}

bool MakeFolders(const std::filesystem::path& path, std::error_code& error) {
    return std::filesystem::create_directories(path, error);
}

std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder, std::error_code& error) {
    std::vector<FolderEntry> entries;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code unknown;
        entries.push_back({it->path(), TypeOf(it->path(), unknown)});
    }
    return entries;
}

std::filesystem::path CurrentFolder() {
    return std::filesystem::current_path();
}

namespace {

class FlockHold final : public FileHold {
public:
    FlockHold(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~FlockHold() override {
        // Removed while still held: whoever opened the old file meanwhile
        // sees it is no longer the one under the name and opens again.
        ::unlink(path_.c_str());
        ::close(fd_);
    }
    FlockHold(const FlockHold&) = delete;
    FlockHold& operator=(const FlockHold&) = delete;

private:
    std::filesystem::path path_;
    int fd_;
};

bool SameFile(const struct stat& a, const struct stat& b) {
    // Inode numbers are unique only within one device, so both must match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::unique_ptr<FileHold> HoldFile(const std::filesystem::path& path, std::error_code& error) {
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            error = {errno, std::generic_category()};
            return nullptr;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved first because close may overwrite errno.
            const int code = errno;
            ::close(fd);
            error = code == EWOULDBLOCK ? std::make_error_code(std::errc::device_or_resource_busy)
                                        : std::error_code(code, std::generic_category());
            return nullptr;
        }
        struct stat held {};
        struct stat named {};
        // The lock belongs to the opened file, not to its name. If A unlinks the file after B
        // opened it, B's flock succeeds on a file without a name; the check fails and B starts
        // over.
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            SameFile(held, named)) {
            error.clear();
            return std::make_unique<FlockHold>(path, fd);
        }
        ::close(fd);  // a hold that just ended took this one's file away
    }
}

std::tm LocalParts(std::time_t moment) {
    std::tm parts{};
    localtime_r(&moment, &parts);
    return parts;
}

std::tm UtcParts(std::time_t moment) {
    std::tm parts{};
    gmtime_r(&moment, &parts);
    return parts;
}

}  // namespace quorvane::os
