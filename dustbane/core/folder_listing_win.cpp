#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "dustbane/core/folder_handles_win.h"
#include "dustbane/core/folder_listing.h"
#include "dustbane/core/name_pattern.h"
#include "dustbane/core/suite_paths.h"
#include "shared/codepage1251.h"
#include "shared/os_calls.h"

// Windows: a mask's folder is opened by its full name, and everything below
// it through the handle of the folder that holds it, by its name there; so
// is every delete. The directory query reports attributes and size with
// each entry, so no entry is opened to be described. A junction or symbolic
// link carries the reparse-point attribute and is never entered; the
// directory attribute tells a link to a folder from a link to a file. Every
// open is of the entry itself, never through a reparse point at its name,
// and each folder's file id is checked again before anything in it goes.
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

// A folder held while what lies below it is listed or removed: without the
// right to delete shared, so while it is open it can be neither renamed nor
// removed, and its children are reached through it.
constexpr ACCESS_MASK kHoldAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
constexpr ULONG kHoldShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
// An entry about to be removed shares everything, as a plain delete does.
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The modules' leftovers in the user's VirtualStore lie deeper than the
// suite folder by the store's own path, often past the plain calls' limit.
OsPath Reachable(const OsPath& path) {
    return os::ReachablePath(path).native();
}

// A mask's own folder, by its full name, opened as itself (never through a
// reparse point at its end) and held.
HANDLE OpenFolderItself(const OsPath& path, DWORD& error) {
    const HANDLE handle =
        CreateFileW(Reachable(path).c_str(), kHoldAccess, kHoldShare, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
    }
    return handle;
}

// A folder below it, by its name in its held parent, opened and held alike;
// for a sweep (toRemove) with the right to delete it too, so that it is
// removed through this handle and not opened again. Without sharing that
// right, the hold still keeps others from moving it; others who open it
// to read or write must share it, as the system's own listing does. A
// folder the user may not delete is held without it.
HANDLE OpenFolderIn(HANDLE parent, std::wstring_view name, DWORD& error, bool toRemove = false) {
    if (toRemove) {
        const HANDLE handle = folder_handles::OpenIn(parent, name, kHoldAccess | DELETE, kHoldShare,
                                                     FILE_OPEN_FOR_BACKUP_INTENT, error);
        if (handle != INVALID_HANDLE_VALUE || error != ERROR_ACCESS_DENIED) {
            return handle;
        }
    }
    return folder_handles::OpenIn(parent, name, kHoldAccess, kHoldShare,
                                  FILE_OPEN_FOR_BACKUP_INTENT, error);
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

// The same for a folder opened in the folder `above`: on its volume, as
// another volume is mounted at a reparse point, which is never entered.
std::optional<FolderId> RealFolderIdBelow(HANDLE handle, const FolderId& above) {
    DWORD attributes = 0;
    std::uint64_t index = 0;
    DWORD error = ERROR_SUCCESS;
    if (!folder_handles::Describe(handle, attributes, index, error) || !IsFolder(attributes) ||
        IsLink(attributes)) {
        return std::nullopt;
    }
    return FolderId{above.volume, index};
}

HANDLE HandleOf(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

std::intptr_t ValueOf(HANDLE handle) {
    return reinterpret_cast<std::intptr_t>(handle);
}

EntryKind KindOf(DWORD attributes) {
    if (IsLink(attributes)) {
        return IsFolder(attributes) ? EntryKind::LinkToFolder : EntryKind::Link;
    }
    return IsFolder(attributes) ? EntryKind::Folder : EntryKind::File;
}

// The entry's name, the last part of its full name.
std::wstring_view NameIn(const OsPath& path) {
    const std::size_t separator = path.rfind(L'\\');
    const std::wstring_view whole(path);
    return separator == OsPath::npos ? whole : whole.substr(separator + 1);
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

// The folder is opened once, relative to its held parent where there is
// one, listed through that handle and held while its sub-folders are
// walked, which keeps it from being renamed or replaced under them.
FolderListing ListMatching(const HeldFolder& parent, const std::optional<FolderId>& parentId,
                           const OsPath& name, const OsPath& fullName, std::string_view pattern,
                           const std::function<void()>& everyEntry, bool toRemove) {
    FolderListing listing;
    std::vector<FolderEntry>& found = listing.entries;
    DWORD error = ERROR_SUCCESS;
    const bool below = parent.held() && parentId.has_value();
    const HANDLE self = below ? OpenFolderIn(HandleOf(parent.get()), name, error, toRemove)
                              : OpenFolderItself(fullName, error);
    if (self == INVALID_HANDLE_VALUE) {
        // By its full name, a path longer than even the long form allows
        // fails as "not found" too, but the folder was just listed by its
        // parent: there, yet out of reach.
        listing.unreadable = !IsGone(error) || (!below && fullName.size() + 2 >= kLongestPath);
        return listing;
    }
    listing.folder = HeldFolder(ValueOf(self));
    listing.id = below ? RealFolderIdBelow(self, *parentId) : RealFolderId(self);
    if (!listing.id) {
        listing.folder = HeldFolder();  // a junction or link in its place by now
        return listing;
    }
    const bool read = folder_handles::ListFolder(
        self,
        [&](const folder_handles::ListedEntry& item) {
            if (item.name == L"." || item.name == L"..") {
                return;
            }
            everyEntry();
            FolderEntry entry;
            entry.osName = OsPath(item.name);
            entry.name = OsPathText(entry.osName);
            if (!NameMatches(entry.name, pattern)) {
                return;
            }
            entry.kind = KindOf(item.attributes);
            entry.size = entry.kind == EntryKind::File ? item.size : 0;
            found.push_back(std::move(entry));
        },
        error);
    if (!read) {
        // What was read before the failure is real and stays listed.
        listing.unreadable = true;
        listing.folder = HeldFolder();
    }
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return NameLessIgnoringCase(a.name, b.name);
    });
    return listing;
}

// Each open of a folder is a round of requests to the system (under wine,
// to its server), several times what a file's delete costs: a sweep keeps
// the folders its walk opened, up to this many handles.
const std::size_t kFoldersHeldFromTheWalk = 4096;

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
// already open on the way: the mask's folder by its full name, each below
// it by its name in the one above. Each must have the id the walk saw.
EntryRemover::Reach EntryRemover::ReachFolder(std::size_t folder) {
    reached_ = folder;
    if (folders_[folder].held.held() || (!open_.empty() && open_.back().first == folder)) {
        return Reach::Open;  // held since the walk, or the same folder as the last entry
    }
    std::size_t kept = 0;
    std::size_t base = WalkedFolder::kNone;
    const std::vector<std::size_t> way = WayTo(folder, kept, base);
    for (std::size_t depth = kept; depth < way.size(); ++depth) {
        const WalkedFolder& record = folders_[way[depth]];
        const std::size_t above = depth > 0 ? way[depth - 1] : base;
        const HANDLE aboveHandle = depth > 0 ? HandleOf(open_.back().second)
                                   : base != WalkedFolder::kNone ? HandleOf(folders_[base].held.get())
                                                                 : INVALID_HANDLE_VALUE;
        DWORD error = ERROR_SUCCESS;
        const HANDLE handle = above == WalkedFolder::kNone
                                  ? OpenFolderItself(record.name, error)
                                  : OpenFolderIn(aboveHandle, record.name, error);
        if (handle == INVALID_HANDLE_VALUE) {
            return IsGone(error) ? Reach::Gone : Reach::Changed;
        }
        const std::optional<FolderId> id = above == WalkedFolder::kNone
                                               ? RealFolderId(handle)
                                               : RealFolderIdBelow(handle, *folders_[above].id);
        if (!id || !record.id || !(*id == *record.id)) {
            CloseHandle(handle);
            return Reach::Changed;
        }
        open_.emplace_back(way[depth], ValueOf(handle));
    }
    return Reach::Open;
}

// Opened as itself to be deleted when closed: a link to a file goes as the
// link, never what it points at, and something that is a folder by now
// (a junction too) does not open as a file at all. A file someone else
// removed first counts as gone; a read-only one refuses and stays.
bool EntryRemover::RemoveFile(std::size_t folder, const OsPath& path) {
    const Reach reach = ReachFolder(folder);
    if (reach != Reach::Open) {
        return reach == Reach::Gone;
    }
    DWORD error = ERROR_SUCCESS;
    const HANDLE handle =
        folder_handles::OpenIn(HandleOf(Reached()), NameIn(path), DELETE, kShareAll,
                               FILE_NON_DIRECTORY_FILE | FILE_DELETE_ON_CLOSE, error);
    if (handle == INVALID_HANDLE_VALUE) {
        return IsGone(error);
    }
    CloseHandle(handle);
    return true;
}

// Opened as itself and deleted through that very handle, once it is seen
// to be still what the walk listed: a link still a link (a junction goes as
// itself, never what it points at), a folder still that folder (and empty).
bool EntryRemover::RemoveFolder(std::size_t folder, const OsPath& path, std::size_t walked) {
    if (walked != WalkedFolder::kNone && folders_[walked].held.held()) {
        // Held since the walk without sharing the right to delete: no one
        // can have moved, removed or replaced it, so it goes as it is (when
        // empty). Held without that right (the user may not delete it), it
        // cannot be opened for it either while held: let go of it, and the
        // usual way below tries again through the folder above.
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        const bool removed =
            SetFileInformationByHandle(HandleOf(folders_[walked].held.get()), FileDispositionInfo,
                                       &disposition, sizeof disposition) != 0;
        const bool mayNot = !removed && GetLastError() == ERROR_ACCESS_DENIED;
        folders_[walked].held = HeldFolder();
        if (!mayNot) {
            return removed;
        }
    }
    const Reach reach = ReachFolder(folder);
    if (reach != Reach::Open) {
        return reach == Reach::Gone;
    }
    DWORD error = ERROR_SUCCESS;
    const HANDLE handle = folder_handles::OpenIn(HandleOf(Reached()), NameIn(path),
                                                 DELETE | FILE_READ_ATTRIBUTES, kShareAll,
                                                 FILE_OPEN_FOR_BACKUP_INTENT, error);
    if (handle == INVALID_HANDLE_VALUE) {
        return IsGone(error);
    }
    bool still = false;
    if (walked == WalkedFolder::kNone) {
        DWORD attributes = 0;
        std::uint64_t index = 0;
        still = folder_handles::Describe(handle, attributes, index, error) && IsLink(attributes);
    } else {
        const std::optional<FolderId> id = RealFolderIdBelow(handle, *folders_[folder].id);
        const std::optional<FolderId>& expected = folders_[walked].id;
        still = id && (!expected || *id == *expected);
    }
    bool removed = false;
    if (still) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        removed = SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                             sizeof disposition) != 0;
    }
    CloseHandle(handle);
    return removed;
}

}  // namespace quorvane::dustbane
