#include "timekeep/core/unreadable_file.h"

#include "platform/file_replace.h"
#include "platform/folders.h"
#include "shared/codepage1251.h"

#include <filesystem>

namespace quorvane::timekeep {

std::string UnreadableFile::name() const {
    const std::size_t split = path.find_last_of(platform::kPathSeparator);
    return split == std::string::npos ? path : path.substr(split + 1);
}

std::optional<LineList> LoadLinesUnlessUnreadable(const std::string& path,
                                                  std::optional<UnreadableFile>& unreadable) {
    unreadable.reset();
    try {
        return LoadLines(path);
    } catch (const std::exception& error) {
        // Only a file that is certainly not there counts as missing; one
        // whose folder cannot even be looked into may well hold it.
        std::error_code ignored;
        if (std::filesystem::status(ToOsPath(path), ignored).type() ==
            std::filesystem::file_type::not_found) {
            return std::nullopt;
        }
        unreadable = UnreadableFile{path, error.what(), KeepCopyAside(path)};
        return std::nullopt;
    }
}

// A file copy, not a load: a file too large to load can still be copied.
bool KeepCopyAside(const std::string& path) {
    try {
        std::error_code error;
        if (!std::filesystem::is_regular_file(ToOsPath(path), error)) {
            return false;
        }
        platform::CopyFileReplacing(path, path + ".bad");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace quorvane::timekeep
