#include "update/core/completion.h"

#include "platform/file_replace.h"
#include "platform/folders.h"
#include "shared/codepage1251.h"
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

namespace {

// Writes the target in place: its old content is lost only if this write
// fails midway all the same. beside is why no copy could go beside it.
void InstallInPlace(const InstallPaths& paths, const FileError& beside, bool besideDenied) {
    try {
        platform::OverwriteFileInPlace(ToOsPath(paths.source), ToOsPath(paths.target));
    } catch (const platform::PartlyWrittenError& error) {
        throw DataFileDamagedError(paths.target, error);
    } catch (const platform::AccessDeniedError&) {
        throw;
    } catch (const platform::NoRoomOnDiskError&) {
        throw;
    } catch (const std::exception& error) {
        // No old file to write over: what stopped the copy beside is the
        // cause to tell.
        if (besideDenied) {
            throw platform::AccessDeniedError(ToOsPath(paths.target), beside.fault());
        }
        if (dynamic_cast<const platform::NoRoomOnDiskError*>(&beside) != nullptr) {
            throw platform::NoRoomOnDiskError(ToOsPath(paths.target), beside.fault());
        }
        throw InstallCopyError(error.what());
    }
}

}  // namespace

void InstallDataFile(const InstallPaths& paths) {
    // An install that ended between copy and rename left its temporary.
    platform::RemoveStaleTemporaries(ToOsPath(paths.target));
    try {
        platform::CopyFileReplacing(ToOsPath(paths.source), ToOsPath(paths.target));
    } catch (const platform::NoRoomBesideError& error) {
        // Where only the data file itself is writable, it is written in place.
        InstallInPlace(paths, error, error.accessDenied());
    } catch (const platform::NoRoomOnDiskError& error) {
        // The old file's own room may make up what the disk lacks.
        InstallInPlace(paths, error, false);
    } catch (const platform::AccessDeniedError&) {
        throw;
    } catch (const std::exception& error) {
        throw InstallCopyError(error.what());
    }
}

void RecordInstalledUpdate(platform::Registry& registry, std::string_view newUpdContent) {
    registry.writeString(platform::Hive::LocalMachine, kVendorKey, kCurrentUpdateValue,
                         IdentityLine(newUpdContent));
}

}  // namespace quorvane::update
