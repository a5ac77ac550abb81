#include "platform/folder_view.h"

#include <unistd.h>

#include "shared/codepage1251.h"

// No program folder is virtualized here: the folders are plain.
namespace quorvane::platform {

std::optional<std::filesystem::path> VirtualStoreCopy(const std::filesystem::path&) {
    return std::nullopt;
}

std::string SaveStoreText(const std::filesystem::path&) {
    return {};
}

std::string SharedFileReadPath(const std::string& path) {
    return path;
}

bool PathExists(const std::string& path, bool folder) {
    std::error_code error;
    return folder ? std::filesystem::is_directory(ToOsPath(path), error)
                  : std::filesystem::exists(ToOsPath(path), error);
}

void MakeFolders(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(ToOsPath(folder), ignored);
}

bool FolderTakesNewFiles(const std::string& folder) {
    std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : ToOsPath(folder);
    std::error_code error;
    while (!std::filesystem::exists(path, error) && path.has_relative_path()) {
        path = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    }
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace quorvane::platform
