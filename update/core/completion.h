#pragma once

#include "platform/file_replace.h"
#include "platform/registry.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// Installing the unpacked data file over the suite's data file and recording
// the installed update.
namespace quorvane::update {

inline constexpr const char* kVendorKey = "SOFTWARE\\Tellarin";
inline constexpr const char* kCurrentUpdateValue = "CurrentUpdate";

// The copy onto the suite's data file failed (a module holds it open, the
// source is missing, the folder is not writable); the old file is whole.
class InstallCopyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The in-place write of the data file failed midway: the file is damaged
// until a write succeeds. The unpacked source stays for that write.
class DataFileDamagedError : public std::runtime_error, public Reasoned {
public:
    DataFileDamagedError(std::string path, const std::exception& cause)
        : std::runtime_error(cause.what()), Reasoned(ReasonOf(cause)), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The update list's first line: the text before the first CR LF pair, empty
// when there is none.
std::string IdentityLine(std::string_view newUpdContent);

struct InstallPaths {
    std::string source;  // the unpacked data file
    std::string target;  // the suite's data file in the system directory
};

// "qorb.upd" in workingDir onto "morvatel.dll" in the system directory.
InstallPaths DefaultInstallPaths(const std::string& workingDir);

// Replaces the target in one step from a copy beside it; where no file can
// be made beside it, or the disk has no room for a second copy, overwrites
// it in place. Temporaries an earlier install left behind are removed
// first. With the target whole: a folder and file this user may not write
// throw platform::AccessDeniedError, a disk without room for the new file
// platform::NoRoomOnDiskError (both naming the target), any other failure
// InstallCopyError; an in-place write cut short, DataFileDamagedError.
void InstallDataFile(const InstallPaths& paths);

// Writes CurrentUpdate into the existing HKEY_LOCAL_MACHINE vendor key; a
// missing key throws RegistryError (the key is never created here).
void RecordInstalledUpdate(platform::Registry& registry, std::string_view newUpdContent);

}  // namespace quorvane::update
