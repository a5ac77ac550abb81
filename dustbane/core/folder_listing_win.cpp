#include <windows.h>

#include <algorithm>

#include "dustbane/core/folder_listing.h"
#include "dustbane/core/name_pattern.h"
#include "dustbane/core/suite_paths.h"
#include "shared/codepage1251.h"

// Windows: the directory search reports attributes and size with each entry,
// so nothing is opened or followed. A junction or symbolic link carries the
// reparse-point attribute, and is never entered; the directory attribute
// tells a link to a folder from a link to a file.
namespace quorvane::dustbane {
namespace fs = std::filesystem;

namespace {

bool IsLink(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsFolder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool IsRealFolder(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && IsFolder(attributes) && !IsLink(attributes);
}

std::vector<FolderEntry> ListMatching(const OsPath& folder, std::string_view pattern,
                                      const std::function<void()>& everyEntry) {
    std::vector<FolderEntry> found;
    const OsPath search = JoinPath(folder, OsPath(L"*"));
    WIN32_FIND_DATAW item;
    const HANDLE listing = FindFirstFileExW(search.c_str(), FindExInfoBasic, &item,
                                            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        const std::wstring_view osName = item.cFileName;
        if (osName == L"." || osName == L"..") {
            continue;
        }
        everyEntry();
        FolderEntry entry;
        entry.osName = OsPath(osName);
        entry.name = OsPathText(entry.osName);
        if (!NameMatches(entry.name, pattern)) {
            continue;
        }
        const DWORD attributes = item.dwFileAttributes;
        if (IsLink(attributes)) {
            entry.kind = IsFolder(attributes) ? EntryKind::LinkToFolder : EntryKind::Link;
        } else if (IsFolder(attributes)) {
            entry.kind = EntryKind::Folder;
        } else {
            entry.size = (static_cast<std::uint64_t>(item.nFileSizeHigh) << 32) | item.nFileSizeLow;
        }
        found.push_back(std::move(entry));
    } while (FindNextFileW(listing, &item));
    FindClose(listing);
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return NameLessIgnoringCase(a.name, b.name);
    });
    return found;
}

EntryRemover::~EntryRemover() = default;

// DeleteFileW removes a link to a file, RemoveDirectoryW a link to a folder,
// each as the link itself; neither touches what the link points at.
void EntryRemover::RemoveFile(const OsPath& path) {
    DeleteFileW(path.c_str());
}

void EntryRemover::RemoveFolder(const OsPath& path) {
    RemoveDirectoryW(path.c_str());
}

}  // namespace quorvane::dustbane
