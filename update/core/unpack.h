#pragma once

#include "shared/reason.h"

#include <string>
#include <string_view>
#include <vector>

// Unpacking the downloaded archive into the working directory: every file
// lands directly in the folder, whatever folders the archive names.
namespace quorvane::update {

// The name an entry is written under: the part after the last "/" or "\".
// Empty when the entry must not be written: a folder entry, ".", "..", or a
// name with a colon (a drive, or a stream on Windows).
std::string FlattenedEntryName(std::string_view storedName);

// True for a name Windows or Qt would load or run from a program folder
// (a DLL, a program, a script, a manifest, qt.conf and their kin, any case);
// such an entry is never written there.
bool IsLoadableName(std::string_view name);

// An entry that could not be written (a name too long for the folder, say).
struct UnwrittenEntry {
    std::string name;    // the name it was to be written under
    std::string reason;  // why, without the path
    Reason why;          // the same, for the window
};

struct UnpackResult {
    std::vector<std::string> written;  // in archive order; a later same name appears again
    std::vector<std::string> skipped;  // stored names: unsafe names and damaged entries
    std::vector<std::string> refused;  // names Windows or Qt would load or run, left out
    std::vector<UnwrittenEntry> unwritten;
};

// Extracts every entry of archivePath into destDir. Damaged entries and
// loadable names are left out; before anything is written the entries are
// checked against the bounds of bounds.h (each entry's expansion, the sum
// unpacked, the free room of destDir's disk), and one that passes a bound
// refuses the whole archive with BoundError; a file of the same name is replaced, and of two
// entries with the same flattened name the later wins. An archive that cannot be opened throws
// ZipError. An entry that cannot be written is listed in unwritten and the
// rest go on, except the data file "qorb.upd", whose failure throws
// FileError: without it there is nothing to install.
UnpackResult UnpackArchive(const std::string& archivePath, const std::string& destDir);

// Deletes the old data file, then unpacks the downloaded archive in
// workingDir.
UnpackResult UnpackUpdate(const std::string& workingDir);

}  // namespace quorvane::update
