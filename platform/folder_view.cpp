#include "platform/folder_view.h"

#include "platform/file_replace.h"
#include "platform/folders.h"
#include "shared/codepage1251.h"

namespace quorvane::platform {
namespace fs = std::filesystem;

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of(kPathSeparator);
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

}  // namespace

std::string JoinedPath(const std::string& folder, std::string_view name) {
    if (folder.empty()) {
        return std::string(name);
    }
    std::string path = folder;
    if (path.back() != kPathSeparator) {
        path += kPathSeparator;
    }
    path += name;
    return path;
}

std::string FolderView::readPath(std::string_view name) const {
    if (!store.empty()) {
        std::string copy = JoinedPath(store, name);
        if (PathExists(copy)) {
            return copy;
        }
    }
    return JoinedPath(folder, name);
}

std::string FolderView::savePath(std::string_view name) const {
    std::string real = JoinedPath(folder, name);
    if (store.empty()) {
        return real;
    }
    std::string copy = JoinedPath(store, name);
    if (PathExists(copy)) {
        return copy;
    }
    const bool takes =
        takesNewFiles ? takesNewFiles(FolderOf(real)) : FolderTakesNewFiles(FolderOf(real));
    if (takes) {
        return real;
    }
    MakeFolders(FolderOf(copy));
    if (PathExists(real) && !PathExists(real, true)) {
        // Whole or not at all: a half copy would hide the real file for good.
        CopyFileReplacing(real, copy);
    }
    return copy;
}

std::vector<std::string> FolderView::listingFolders(std::string_view name) const {
    std::vector<std::string> folders;
    if (!store.empty()) {
        folders.push_back(JoinedPath(store, name));
    }
    folders.push_back(JoinedPath(folder, name));
    return folders;
}

}  // namespace quorvane::platform
