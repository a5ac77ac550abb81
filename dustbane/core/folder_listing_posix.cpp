#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dustbane/core/folder_listing.h"
#include "dustbane/core/name_pattern.h"
#include "shared/codepage1251.h"

namespace quorvane::dustbane {
namespace fs = std::filesystem;

namespace {

// Kind and size without following a link. A folder's kind comes from the
// listing where the file system reports it, which spares a stat; a file
// needs one for its size, and only that is asked for (a network file system
// then need not fetch the rest, nor bring its cached size up to date).
bool Describe(int folderFd, const dirent& item, FolderEntry& entry) {
    if (item.d_type == DT_DIR) {
        entry.kind = EntryKind::Folder;
        return true;
    }
    struct statx info {};
    if (::statx(folderFd, item.d_name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC,
                STATX_TYPE | STATX_SIZE, &info) != 0) {
        return false;  // gone since it was listed
    }
    if (S_ISLNK(info.stx_mode)) {
        struct stat target {};
        const bool toFolder =
            ::fstatat(folderFd, item.d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        entry.kind = toFolder ? EntryKind::LinkToFolder : EntryKind::Link;
    } else if (S_ISDIR(info.stx_mode)) {
        entry.kind = EntryKind::Folder;
    } else {
        entry.kind = EntryKind::File;
        entry.size = S_ISREG(info.stx_mode) ? static_cast<std::uint64_t>(info.stx_size) : 0;
    }
    return true;
}

}  // namespace

bool IsRealFolder(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && fs::is_directory(status);
}

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

FolderId IdOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// A link in the place of a folder fails to open as ELOOP, or as ENOTDIR
// where the system reports that instead.
bool IsGone(int error) {
    return error == ENOENT;
}

}  // namespace

void HeldFolder::Close() {
    if (held()) {
        ::close(static_cast<int>(value_));
        value_ = kNone;
    }
}

namespace {

// Names are mostly ASCII, which code page 1251 holds as it is: only other
// names pay for the conversion.
std::string NameText(const char* osName) {
    const std::string_view name(osName);
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return Utf8ToCp1251(name);
        }
    }
    return std::string(name);
}

}  // namespace

// The folder is opened once, relative to its parent, and held while its
// sub-folders are walked: no full name is looked up again, however deep.
FolderListing ListMatching(const HeldFolder& parent, const std::optional<FolderId>&,
                           const OsPath& name, const OsPath& fullName, std::string_view pattern,
                           const std::function<void()>& everyEntry, bool) {
    FolderListing listing;
    std::vector<FolderEntry>& found = listing.entries;
    const int opened = parent.held()
                           ? ::openat(static_cast<int>(parent.get()), name.c_str(), kFolderFlags)
                           : ::open(fullName.c_str(), kFolderFlags);
    if (opened < 0) {
        listing.unreadable = !IsGone(errno) && errno != ELOOP && errno != ENOTDIR;
        return listing;
    }
    listing.folder = HeldFolder(opened);
    struct stat info {};
    // The listing reads through a descriptor of its own, so the folder stays
    // held once the listing is closed.
    const int listed = ::fstat(opened, &info) == 0 ? ::fcntl(opened, F_DUPFD_CLOEXEC, 0) : -1;
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (dir == nullptr) {
        if (listed >= 0) {
            ::close(listed);
        }
        listing.unreadable = true;
        listing.folder = HeldFolder();
        return listing;
    }
    listing.id = IdOf(info);
    while (const dirent* item = ::readdir(dir)) {
        everyEntry();
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) {
            continue;
        }
        std::string text = NameText(item->d_name);
        if (!NameMatches(text, pattern)) {
            continue;
        }
        FolderEntry entry;
        if (!Describe(opened, *item, entry)) {
            continue;
        }
        entry.osName = item->d_name;
        entry.name = std::move(text);
        found.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return NameLessIgnoringCase(a.name, b.name);
    });
    return listing;
}

// Opening a folder again costs little here, and descriptors are few: the
// removal reaches each folder anew.
const std::size_t kFoldersHeldFromTheWalk = 0;

EntryRemover::~EntryRemover() {
    CloseFrom(0);
}

void EntryRemover::CloseFrom(std::size_t depth) {
    while (open_.size() > depth) {
        ::close(static_cast<int>(open_.back().second));
        open_.pop_back();
    }
}

// Opens the folders from the mask's folder down to `folder`, keeping those
// already open on the way, each without following a link and each checked
// against the walk's record of it.
EntryRemover::Reach EntryRemover::ReachFolder(std::size_t folder) {
    reached_ = folder;
    if (folders_[folder].held.held() || (!open_.empty() && open_.back().first == folder)) {
        return Reach::Open;  // the usual case: the same folder as the last entry
    }
    std::size_t kept = 0;
    std::size_t base = WalkedFolder::kNone;
    const std::vector<std::size_t> way = WayTo(folder, kept, base);
    for (std::size_t depth = kept; depth < way.size(); ++depth) {
        const WalkedFolder& record = folders_[way[depth]];
        const int above = depth > 0 ? static_cast<int>(open_.back().second)
                          : base != WalkedFolder::kNone ? static_cast<int>(folders_[base].held.get())
                                                        : -1;
        const int fd = above < 0 ? ::open(record.name.c_str(), kFolderFlags)
                                 : ::openat(above, record.name.c_str(), kFolderFlags);
        if (fd < 0) {
            return IsGone(errno) ? Reach::Gone : Reach::Changed;
        }
        struct stat info {};
        if (!record.id || ::fstat(fd, &info) != 0 || !(IdOf(info) == *record.id)) {
            ::close(fd);
            return Reach::Changed;
        }
        open_.emplace_back(way[depth], fd);
    }
    return Reach::Open;
}

namespace {

// The entry's name, pointing into its full name: no copy per entry.
const char* NameIn(const OsPath& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1;
}

}  // namespace

bool EntryRemover::RemoveFile(std::size_t folder, const OsPath& path) {
    const Reach reach = ReachFolder(folder);
    if (reach != Reach::Open) {
        return reach == Reach::Gone;
    }
    const int fd = static_cast<int>(Reached());
    return ::unlinkat(fd, NameIn(path), 0) == 0 || IsGone(errno);
}

bool EntryRemover::RemoveFolder(std::size_t folder, const OsPath& path, std::size_t walked) {
    const Reach reach = ReachFolder(folder);
    if (reach != Reach::Open) {
        return reach == Reach::Gone;
    }
    const int fd = static_cast<int>(Reached());
    const char* const name = NameIn(path);
    struct stat info {};
    if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return IsGone(errno);
    }
    if (walked == WalkedFolder::kNone) {
        // Listed as a link: removed as one, never as what it points at.
        return S_ISLNK(info.st_mode) && (::unlinkat(fd, name, 0) == 0 || IsGone(errno));
    }
    // Listed as a folder: removed only while still that folder (and empty).
    const std::optional<FolderId>& id = folders_[walked].id;
    if (!S_ISDIR(info.st_mode) || (id && !(IdOf(info) == *id))) {
        return false;
    }
    return ::unlinkat(fd, name, AT_REMOVEDIR) == 0 || IsGone(errno);
}

}  // namespace quorvane::dustbane
