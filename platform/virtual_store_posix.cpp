/*
 * Answers the folder questions with plain file system calls; the empty results of VirtualStoreCopy
 * and SaveStore mean there is no second place to look or save.
 */
#include "platform/folder_view.h"

#include <unistd.h>

// No program folder is virtualized here: the folders are plain.
namespace quorvane::platform {

std::optional<std::filesystem::path> VirtualStoreCopy(const std::filesystem::path&) {
    return std::nullopt;
}

std::filesystem::path SaveStore(const std::filesystem::path&) {
    return {};
}

std::filesystem::path SharedFileReadPath(const std::filesystem::path& path) {
    return path;
}

bool PathExists(const std::filesystem::path& path, bool folder) {
    std::error_code error;
    return folder ? std::filesystem::is_directory(path, error)
                  : std::filesystem::exists(path, error);
}

void MakeFolders(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
}

bool FolderTakesNewFiles(const std::filesystem::path& folder) {
    std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : folder;
    std::error_code error;
    // Climbs to the nearest folder that exists, as missing ones would be created inside it: "a/b"
    // goes to "a", then to ".". The root has no relative part, which ends the climb.
    while (!std::filesystem::exists(path, error) && path.has_relative_path()) {
        path = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    }
    // Adding an entry to a folder takes both write and search permission.
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace quorvane::platform
