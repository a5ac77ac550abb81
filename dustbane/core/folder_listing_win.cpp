#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "dustbane/core/folder_listing.h"
#include "dustbane/core/name_pattern.h"
#include "dustbane/core/suite_paths.h"
#include "shared/codepage1251.h"
#include "shared/os_calls.h"

// Windows: the directory search reports attributes and size with each entry,
// so no entry is opened or followed. A junction or symbolic link carries the
// reparse-point attribute, and is never entered; the directory attribute
// tells a link to a folder from a link to a file. Each folder listed is
// opened as itself for its file id, which the removal checks again.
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

// The longest path the system's calls take, in their long form.
constexpr std::size_t kLongestPath = 32767 - 4;

// The modules' leftovers in the user's VirtualStore lie deeper than the
// suite folder by the store's own path, often past the plain calls' limit.
OsPath Reachable(const OsPath& path) {
    return os::ReachablePath(path).native();
}

// A folder opened as itself, never through a reparse point at its end, and
// without sharing the right to delete: while this handle is open the folder
// can be neither renamed nor removed, so its path keeps leading to it.
HANDLE OpenFolderItself(const OsPath& path, DWORD access) {
    return CreateFileW(Reachable(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

// The id of a real folder (not a reparse point) behind handle; none for
// anything else.
std::optional<FolderId> RealFolderId(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) || !IsFolder(info.dwFileAttributes) ||
        IsLink(info.dwFileAttributes)) {
        return std::nullopt;
    }
    return FolderId{info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

HANDLE HandleOf(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

}  // namespace

bool IsRealFolder(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(Reachable(path.native()).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && IsFolder(attributes) && !IsLink(attributes);
}

void HeldFolder::Close() {
    if (held()) {
        CloseHandle(HandleOf(value_));
        value_ = kNone;
    }
}

// The search takes full names only, so the folder is reached by fullName;
// it is held while its sub-folders are walked, which keeps it from being
// renamed or replaced under them.
FolderListing ListMatching(const HeldFolder&, const OsPath&, const OsPath& folder,
                           std::string_view pattern, const std::function<void()>& everyEntry) {
    FolderListing listing;
    std::vector<FolderEntry>& found = listing.entries;
    const OsPath search = JoinPath(folder, OsPath(L"*"));
    // Held while listing, so the folder searched is the one identified.
    const HANDLE self = OpenFolderItself(folder, FILE_READ_ATTRIBUTES);
    if (self == INVALID_HANDLE_VALUE) {
        // A path longer than even the long form allows fails as "not found"
        // too, but the folder was just listed by its parent: there, yet out
        // of reach.
        listing.unreadable = !IsGone(GetLastError()) || search.size() >= kLongestPath;
        return listing;
    }
    listing.id = RealFolderId(self);
    if (!listing.id) {
        CloseHandle(self);  // a junction or link in its place by now
        return listing;
    }
    WIN32_FIND_DATAW item;
    const HANDLE search_handle =
        FindFirstFileExW(Reachable(search).c_str(), FindExInfoBasic, &item, FindExSearchNameMatch,
                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search_handle == INVALID_HANDLE_VALUE) {
        listing.unreadable = !IsGone(GetLastError()) || search.size() >= kLongestPath;
        CloseHandle(self);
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
    listing.folder = HeldFolder(reinterpret_cast<std::intptr_t>(self));
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return NameLessIgnoringCase(a.name, b.name);
    });
    return listing;
}

EntryRemover::~EntryRemover() {
    CloseFrom(0);
}

void EntryRemover::CloseFrom(std::size_t depth) {
    while (open_.size() > depth) {
        CloseHandle(HandleOf(open_.back().second));
        open_.pop_back();
    }
}

// Opens the folders from the mask's folder down to `folder`, keeping those
// already open on the way. Each is opened as itself, never through a
// reparse point at its end, and must have the id the walk saw; held open
// without sharing deletion, none of them can be renamed or replaced while
// entries below it are removed by their full names.
EntryRemover::Reach EntryRemover::ReachFolder(std::size_t folder) {
    if (!open_.empty() && open_.back().first == folder) {
        return Reach::Open;  // the usual case: the same folder as the last entry
    }
    std::size_t kept = 0;
    const std::vector<std::size_t> way = WayTo(folder, kept);
    OsPath path;
    for (std::size_t depth = 0; depth < way.size(); ++depth) {
        const WalkedFolder& record = folders_[way[depth]];
        path = depth == 0 ? record.name : JoinPath(path, record.name);
        if (depth < kept) {
            continue;
        }
        const HANDLE handle = OpenFolderItself(path, FILE_READ_ATTRIBUTES);
        if (handle == INVALID_HANDLE_VALUE) {
            return IsGone(GetLastError()) ? Reach::Gone : Reach::Changed;
        }
        const std::optional<FolderId> id = RealFolderId(handle);
        if (!id || !record.id || !(*id == *record.id)) {
            CloseHandle(handle);
            return Reach::Changed;
        }
        open_.emplace_back(way[depth], reinterpret_cast<std::intptr_t>(handle));
    }
    return Reach::Open;
}

// DeleteFileW removes a link to a file as the link itself, never what it
// points at. An entry someone else removed first counts as gone.
bool EntryRemover::RemoveFile(std::size_t folder, const OsPath& path) {
    const Reach reach = ReachFolder(folder);
    if (reach != Reach::Open) {
        return reach == Reach::Gone;
    }
    return DeleteFileW(Reachable(path).c_str()) || IsGone(GetLastError());
}

bool EntryRemover::RemoveFolder(std::size_t folder, const OsPath& path, std::size_t walked) {
    const Reach reach = ReachFolder(folder);
    if (reach != Reach::Open) {
        return reach == Reach::Gone;
    }
    if (walked == WalkedFolder::kNone) {
        // Listed as a link: RemoveDirectoryW removes a junction or a link to
        // a folder as itself, and a real folder only when empty.
        return RemoveDirectoryW(Reachable(path).c_str()) || IsGone(GetLastError());
    }
    // Listed as a folder: opened as itself, checked to be still that
    // folder, and deleted through that very handle (only when empty).
    const HANDLE handle =
        CreateFileW(Reachable(path).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return IsGone(GetLastError());
    }
    const std::optional<FolderId> id = RealFolderId(handle);
    const std::optional<FolderId>& expected = folders_[walked].id;
    bool removed = false;
    if (id && (!expected || *id == *expected)) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        removed = SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                             sizeof disposition) != 0;
    }
    CloseHandle(handle);
    return removed;
}

}  // namespace quorvane::dustbane
