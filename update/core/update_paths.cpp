/*
 * Builds the paths of the suite's shared list files, joining folder and file name as plain text.
 */
#include "update/core/update_paths.h"

#include "platform/folders.h"

namespace quorvane::update {

std::string JoinPath(const std::string& dir, const std::string& name) {
    // A folder that already ends in a separator, such as a drive root, gets no second one.
    if (!dir.empty() && (dir.back() == platform::kPathSeparator || dir.back() == '/')) {
        return dir + name;
    }
    return dir + platform::kPathSeparator + name;
}

std::string SharedDataDir() {
    return JoinPath(platform::CommonAppDataDir(), "Quorvane");
}

std::string LastUpdPath() {
    return JoinPath(SharedDataDir(), "lastupd.dat");
}

std::string NewUpdPath() {
    return JoinPath(SharedDataDir(), "newupd.dat");
}

}  // namespace quorvane::update
