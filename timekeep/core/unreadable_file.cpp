#include "timekeep/core/unreadable_file.h"

#include "platform/file_replace.h"
#include "shared/codepage1251.h"
#include "shared/os_calls.h"

#include <filesystem>

namespace quorvane::timekeep {

std::string UnreadableFile::name() const {
    return FromOsPath(path.filename());
}

std::optional<LineList> LoadLinesUnlessUnreadable(const std::filesystem::path& path,
                                                  std::optional<UnreadableFile>& unreadable) {
    unreadable.reset();
    try {
        return LoadLines(path);
    } catch (const std::exception& error) {
        // Only a file that is certainly not there counts as missing; one
        // whose folder cannot even be looked into may well hold it.
        std::error_code ignored;
        if (os::TypeOf(path, ignored) == std::filesystem::file_type::not_found) {
            return std::nullopt;
        }
        unreadable = UnreadableFile{path, error.what(), KeepCopyAside(path), ReasonOf(error)};
        return std::nullopt;
    }
}

// A file copy, not a load: a file too large to load can still be copied.
bool KeepCopyAside(const std::filesystem::path& path) {
    try {
        std::error_code error;
        if (os::TypeOf(path, error) != std::filesystem::file_type::regular) {
            return false;
        }
        std::filesystem::path copy = path;
        copy += ".bad";
        platform::CopyFileReplacing(path, copy);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace quorvane::timekeep
