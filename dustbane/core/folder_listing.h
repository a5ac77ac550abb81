#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dustbane/core/suite_paths.h"

// The operating system's side of a sweep: listing a folder by name pattern
// and removing what was found. One implementation per OS; the POSIX one works
// relative to the open folder, so a large tree costs no repeated path walks.
namespace quorvane::dustbane {

enum class EntryKind {
    File,
    Folder,
    Link,          // a symbolic link, junction or other reparse point
    LinkToFolder,  // the same, pointing at a folder
};

struct FolderEntry {
    OsPath osName;
    std::string name;  // code page 1251
    EntryKind kind = EntryKind::File;
    std::uint64_t size = 0;  // files only; links count nothing
};

struct FolderListing {
    std::vector<FolderEntry> entries;
    // The folder exists but could not be listed (no access, a path longer
    // than the system allows): whatever it holds stays unseen.
    bool unreadable = false;
};

// The entries of folder whose names match pattern (see NameMatches), in the
// order a case-insensitive listing gives them. everyEntry runs once per entry
// listed, matching or not. A folder that is gone gives nothing.
FolderListing ListMatching(const OsPath& folder, std::string_view pattern,
                           const std::function<void()>& everyEntry);

// True for a folder that is not a link (symbolic link, junction or other
// reparse point) itself.
bool IsRealFolder(const std::filesystem::path& path);

// Removes found entries by their full names; each call is true when the
// entry is gone (removed, or removed by someone else), false when it stays.
// A link is removed as a link; a folder only when empty. Entries of one
// folder usually come one after another, so the POSIX side keeps that folder
// open and removes relative to it.
class EntryRemover {
public:
    EntryRemover() = default;
    ~EntryRemover();
    EntryRemover(const EntryRemover&) = delete;
    EntryRemover& operator=(const EntryRemover&) = delete;

    bool RemoveFile(const OsPath& path);
    bool RemoveFolder(const OsPath& path);

private:
    OsPath openFolder_;
    int folderFd_ = -1;
};

}  // namespace quorvane::dustbane
