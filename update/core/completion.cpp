#include "update/core/completion.h"

#include "platform/file_replace.h"
#include "platform/folders.h"
#include "update/core/update_paths.h"

namespace quorvane::update {

std::string IdentityLine(std::string_view newUpdContent) {
    const std::size_t end = newUpdContent.find("\r\n");
    return end == std::string_view::npos ? std::string()
                                         : std::string(newUpdContent.substr(0, end));
}

InstallPaths DefaultInstallPaths(const std::string& workingDir) {
    return {JoinPath(workingDir, kDataFileName),
            JoinPath(platform::SystemDir(), kInstalledDataName)};
}

void InstallDataFile(const InstallPaths& paths) {
    // An install that ended between copy and rename left its temporary.
    platform::RemoveStaleTemporaries(paths.target);
    try {
        platform::CopyFileReplacing(paths.source, paths.target);
    } catch (const platform::NoRoomBesideError&) {
        // Where only the data file itself is writable, it is overwritten in
        // place, once the disk is known to have room for it: its old content
        // is lost only if this write fails midway all the same.
        try {
            platform::OverwriteFileInPlace(paths.source, paths.target);
        } catch (const platform::PartlyWrittenError& error) {
            throw DataFileDamagedError(paths.target, error.what());
        } catch (const std::exception& error) {
            throw InstallCopyError(error.what());
        }
    } catch (const std::exception& error) {
        throw InstallCopyError(error.what());
    }
}

void RecordInstalledUpdate(platform::Registry& registry, std::string_view newUpdContent) {
    registry.writeString(platform::Hive::LocalMachine, kVendorKey, kCurrentUpdateValue,
                         IdentityLine(newUpdContent));
}

}  // namespace quorvane::update
