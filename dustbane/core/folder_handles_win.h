#pragma once

#include <windows.h>
// after windows.h, which it needs; it names the open options
// (FILE_DELETE_ON_CLOSE and the like) where windows.h does not
#include <winternl.h>

#include <cstdint>
#include <functional>
#include <string_view>

// Entries of an open folder reached through the folder's handle, by their
// names in it: no full name is resolved again for each entry, so neither a
// long path nor a folder swapped on the way plays any part, and a large
// tree costs one open per entry instead of a walk from the drive down.
namespace quorvane::dustbane::folder_handles {

// Opens `name` in the folder held by `folder`, as itself: a reparse point
// (symbolic link, junction) at that name opens as the reparse point, never
// as what it points at. options are the system's own open options
// (FILE_DIRECTORY_FILE, FILE_DELETE_ON_CLOSE, ...). INVALID_HANDLE_VALUE
// and the Win32 error code when it cannot be opened.
HANDLE OpenIn(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG options,
              DWORD& error);

// The attributes and the file system's index number of what handle holds,
// with no query of its volume: where that is dear (under wine each one asks
// the mount manager) a folder below another takes its volume from it.
// False, with the Win32 error code, when they cannot be read.
bool Describe(HANDLE handle, DWORD& attributes, std::uint64_t& index, DWORD& error);

struct ListedEntry {
    std::wstring_view name;
    DWORD attributes = 0;
    std::uint64_t size = 0;
};

// Every entry of the open folder ("." and ".." too), many at a time. False,
// with the Win32 error code, when reading the folder failed; the entries
// read until then have been given to `each`.
bool ListFolder(HANDLE folder, const std::function<void(const ListedEntry&)>& each, DWORD& error);

}  // namespace quorvane::dustbane::folder_handles
