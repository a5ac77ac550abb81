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

bool IsGone(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool IsRealFolder(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && IsFolder(attributes) && !IsLink(attributes);
}

FolderListing ListMatching(const OsPath& folder, std::string_view pattern,
                           const std::function<void()>& everyEntry) {
    FolderListing listing;
    std::vector<FolderEntry>& found = listing.entries;
    const OsPath search = JoinPath(folder, OsPath(L"*"));
    WIN32_FIND_DATAW item;
    const HANDLE search_handle =
        FindFirstFileExW(search.c_str(), FindExInfoBasic, &item, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
    if (search_handle == INVALID_HANDLE_VALUE) {
        // A path longer than the system allows fails as "not found" too, but
        // the folder was just listed by its parent: there, yet out of reach.
        listing.unreadable = !IsGone(GetLastError()) || search.size() >= MAX_PATH;
        return listing;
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
    } while (FindNextFileW(search_handle, &item));
    FindClose(search_handle);
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return NameLessIgnoringCase(a.name, b.name);
    });
    return listing;
}

EntryRemover::~EntryRemover() = default;

// DeleteFileW removes a link to a file, RemoveDirectoryW a link to a folder,
// each as the link itself; neither touches what the link points at. An entry
// someone else removed first counts as gone.
bool EntryRemover::RemoveFile(const OsPath& path) {
    return DeleteFileW(path.c_str()) || IsGone(GetLastError());
}

bool EntryRemover::RemoveFolder(const OsPath& path) {
    return RemoveDirectoryW(path.c_str()) || IsGone(GetLastError());
}

}  // namespace quorvane::dustbane
