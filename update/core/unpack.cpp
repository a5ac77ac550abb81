#include "update/core/unpack.h"

#include "platform/zip_reader.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"
#include "update/core/update_paths.h"

#include <filesystem>
#include <system_error>

namespace quorvane::update {

std::string FlattenedEntryName(std::string_view storedName) {
    const std::size_t slash = storedName.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        storedName.remove_prefix(slash + 1);
    }
    if (storedName.empty() || storedName == "." || storedName == ".." ||
        storedName.find(':') != std::string_view::npos) {
        return {};
    }
    return std::string(storedName);
}

UnpackResult UnpackArchive(const std::string& archivePath, const std::string& destDir) {
    platform::ZipReader archive(archivePath);
    UnpackResult result;
    const std::int64_t count = archive.entryCount();
    for (std::int64_t index = 0; index < count; ++index) {
        const std::string stored = archive.entryName(index);
        const std::string name = FlattenedEntryName(stored);
        if (name.empty()) {
            // Folder entries are expected; only other names count as skipped.
            if (!stored.empty() && stored.back() != '/' && stored.back() != '\\') {
                result.skipped.push_back(stored);
            }
            continue;
        }
        try {
            archive.extractTo(index, JoinPath(destDir, name));
            result.written.push_back(name);
        } catch (const platform::ZipEntryError&) {
            result.skipped.push_back(stored);
        } catch (const FileError& error) {
            if (name == kDataFileName) {
                throw;
            }
            result.unwritten.push_back({name, error.reason()});
        }
    }
    return result;
}

UnpackResult UnpackUpdate(const std::string& workingDir) {
    const std::string dataFile = JoinPath(workingDir, kDataFileName);
    std::error_code error;
    os::Remove(ToOsPath(dataFile), error);
    if (error) {
        throw FileError(ToOsPath(dataFile), "Cannot delete file (" + error.message() + ")");
    }
    return UnpackArchive(JoinPath(workingDir, kArchiveName), workingDir);
}

}  // namespace quorvane::update
