#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A program's view of its own folder when that folder may refuse it.
//
// Windows lets the suite's 32-bit modules, which carry no manifest, save into
// a protected folder (Program Files, the Windows folder): their saves go to
// the user's VirtualStore copy of that folder, and their reads see the copy
// laid over the real folder. Our programs run beside them as the same user
// and do the same for their own files, so they see what the modules see and
// never need a program folder that every user may write, which would let
// anyone plant a DLL that an administrator's program then loads.
namespace quorvane::platform {

// The user's VirtualStore copy of folder (whether it exists or not), when
// folder lies under a folder that Windows virtualizes; none elsewhere and on
// POSIX. folder is a full path.
std::optional<std::filesystem::path> VirtualStoreCopy(const std::filesystem::path& folder);

// Where this user's saves of a program of ours go when its folder (a full
// path) refuses them: the VirtualStore copy where Windows virtualizes the
// folder, so that the program sees what the modules see; elsewhere on
// Windows a store of the suite's own (the folder's path, drive included,
// below <local app data>\Quorvane\Store), so that a suite installed outside
// Program Files needs no program folder that users may write either. In
// the system's own form, which keeps a name outside code page 1251 whole
// (a user's profile may be named so); empty on POSIX.
std::filesystem::path SaveStore(const std::filesystem::path& folder);

// Where to read a file that the suite's 32-bit modules write into a program
// folder (server.lst and proxy.def in the suite folder): its copy in the
// user's VirtualStore when the folder is virtualized and the copy exists,
// path itself otherwise. path may be relative to the working directory.
std::filesystem::path SharedFileReadPath(const std::filesystem::path& path);

// Whether path names an existing file (folder: an existing folder), at any
// length.
bool PathExists(const std::filesystem::path& path, bool folder = false);
// Makes folder and the folders above it that are missing; failures are for
// the save into it to report.
void MakeFolders(const std::filesystem::path& folder);

// Whether this user may make a new file in folder (its nearest existing
// ancestor when it does not exist yet; empty is the working directory).
bool FolderTakesNewFiles(const std::filesystem::path& folder);

// A folder merged with its store copy, file by file: a file that has a copy
// in the store is read and saved there; any other is read from the folder
// and saved there, unless the folder refuses new files, and then it is saved
// to the store, where it stays. So no older copy ever hides a newer save.
// Paths are in the system's own form; names are code page 1251 text.
struct FolderView {
    std::filesystem::path folder;   // empty is the working directory
    std::filesystem::path store{};  // empty when the folder is not virtualized
    // Asks the file system when empty; tests refuse on purpose.
    std::function<bool(const std::filesystem::path& folder)> takesNewFiles{};

    // name may have sub-folders ("reports\\undelivered").
    std::filesystem::path readPath(std::string_view name) const;
    // Makes the store's folders when it picks the store, and first copies a
    // file that so far lies only in the folder, so a save that reads the
    // file again and changes it finds it there.
    std::filesystem::path savePath(std::string_view name) const;
    // The folders a listing of the sub-folder name must merge: the store's
    // first, as its files win over the folder's of the same name.
    std::vector<std::filesystem::path> listingFolders(std::string_view name) const;
};

// folder / name; name alone for the working directory.
std::filesystem::path JoinedPath(const std::filesystem::path& folder, std::string_view name);

}  // namespace quorvane::platform
