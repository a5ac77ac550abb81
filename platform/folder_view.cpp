/*
 * Chooses, for each file name, between the real folder and its store copy. Reading and saving both
 * prefer an existing copy, so they agree on where a file lives. Only a save makes folders or
 * copies a file; a listing just names the folders to merge, in order of precedence.
 */
#include "platform/folder_view.h"

#include "platform/file_replace.h"
#include "shared/codepage1251.h"

namespace quorvane::platform {
namespace fs = std::filesystem;

fs::path JoinedPath(const fs::path& folder, std::string_view name) {
    return folder.empty() ? ToOsPath(name) : folder / ToOsPath(name);
}

fs::path FolderView::readPath(std::string_view name) const {
    if (!store.empty()) {
        fs::path copy = JoinedPath(store, name);
        if (PathExists(copy)) {
            return copy;
        }
    }
    return JoinedPath(folder, name);
}

fs::path FolderView::savePath(std::string_view name) const {
    fs::path real = JoinedPath(folder, name);
    if (store.empty()) {
        return real;
    }
    fs::path copy = JoinedPath(store, name);
    if (PathExists(copy)) {
        return copy;
    }
    // The file's own parent is asked, so a save to "reports\a.txt" depends on the reports
    // sub-folder, which may answer differently from the folder above it.
    const fs::path realFolder = real.parent_path();
    const bool takes = takesNewFiles ? takesNewFiles(realFolder) : FolderTakesNewFiles(realFolder);
    if (takes) {
        return real;
    }
    MakeFolders(copy.parent_path());
    if (PathExists(real) && !PathExists(real, true)) {
        // Whole or not at all: a half copy would hide the real file for good.
        CopyFileReplacing(real, copy);
    }
    return copy;
}

std::vector<fs::path> FolderView::listingFolders(std::string_view name) const {
    std::vector<fs::path> folders;
    if (!store.empty()) {
        folders.push_back(JoinedPath(store, name));
    }
    folders.push_back(JoinedPath(folder, name));
    return folders;
}

}  // namespace quorvane::platform
