#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dustbane/core/folder_listing.h"
#include "dustbane/core/name_pattern.h"
#include "shared/codepage1251.h"

namespace quorvane::dustbane {
namespace fs = std::filesystem;

namespace {

// Kind and size without following a link. A folder's kind comes from the
// listing where the file system reports it, which spares a stat; a file
// needs one for its size.
bool Describe(int folderFd, const dirent& item, FolderEntry& entry) {
    if (item.d_type == DT_DIR) {
        entry.kind = EntryKind::Folder;
        return true;
    }
    struct stat info {};
    if (::fstatat(folderFd, item.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;  // gone since it was listed
    }
    if (S_ISLNK(info.st_mode)) {
        struct stat target {};
        const bool toFolder =
            ::fstatat(folderFd, item.d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        entry.kind = toFolder ? EntryKind::LinkToFolder : EntryKind::Link;
    } else if (S_ISDIR(info.st_mode)) {
        entry.kind = EntryKind::Folder;
    } else {
        entry.kind = EntryKind::File;
        entry.size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    }
    return true;
}

}  // namespace

bool IsRealFolder(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && fs::is_directory(status);
}

FolderListing ListMatching(const OsPath& folder, std::string_view pattern,
                           const std::function<void()>& everyEntry) {
    FolderListing listing;
    std::vector<FolderEntry>& found = listing.entries;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        listing.unreadable = errno != ENOENT;
        return listing;
    }
    const int folderFd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        everyEntry();
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) {
            continue;
        }
        std::string name = Utf8ToCp1251(item->d_name);
        if (!NameMatches(name, pattern)) {
            continue;
        }
        FolderEntry entry;
        if (!Describe(folderFd, *item, entry)) {
            continue;
        }
        entry.osName = item->d_name;
        entry.name = std::move(name);
        found.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return NameLessIgnoringCase(a.name, b.name);
    });
    return listing;
}

EntryRemover::~EntryRemover() {
    if (folderFd_ >= 0) {
        ::close(folderFd_);
    }
}

// The folder that holds path, opened without following a link in its last
// component; -1 when it cannot be opened.
static int OpenParent(const std::string& path, std::string& openFolder, int& folderFd,
                      std::string_view& name) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return -1;
    }
    name = std::string_view(path).substr(slash + 1);
    const std::string_view folder = std::string_view(path).substr(0, slash);
    if (folderFd < 0 || folder != openFolder) {
        if (folderFd >= 0) {
            ::close(folderFd);
        }
        openFolder.assign(folder);
        folderFd = ::open(folder.empty() ? "/" : openFolder.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    return folderFd;
}

bool EntryRemover::RemoveFile(const OsPath& path) {
    std::string_view name;
    const int fd = OpenParent(path, openFolder_, folderFd_, name);
    if (fd < 0) {
        return errno == ENOENT;
    }
    return ::unlinkat(fd, std::string(name).c_str(), 0) == 0 || errno == ENOENT;
}

bool EntryRemover::RemoveFolder(const OsPath& path) {
    std::string_view name;
    const int fd = OpenParent(path, openFolder_, folderFd_, name);
    if (fd < 0) {
        return errno == ENOENT;
    }
    const std::string entry(name);
    if (::unlinkat(fd, entry.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) {
        return true;
    }
    if (errno == ENOTDIR) {
        return ::unlinkat(fd, entry.c_str(), 0) == 0 || errno == ENOENT;  // a link to a folder
    }
    return false;
}

}  // namespace quorvane::dustbane
