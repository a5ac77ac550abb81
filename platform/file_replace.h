#pragma once

#include "shared/line_list.h"

#include <cstdint>
#include <filesystem>
#include <string>

// Replacing a file in one step. Used to install a data file that a running
// module may hold open: on Windows the replace then fails, and the failure
// reaches the caller as a FileError; the old file stays whole.
namespace quorvane::platform {

// This user may not write there (a folder or file that only an
// administrator may change); nothing was changed.
class AccessDeniedError : public FileError {
public:
    using FileError::FileError;
};

// The disk holding the target has no room left; the target is as it was.
class NoRoomOnDiskError : public FileError {
public:
    using FileError::FileError;
};

// The bytes this user may still write on the volume of folder; -1 when the
// system cannot tell.
std::int64_t FreeBytes(const std::filesystem::path& folder);

// Moves source over target.
void MoveFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// The target's folder lets no new file be made (only the target itself may
// be writable there); nothing was changed.
class NoRoomBesideError : public FileError {
public:
    NoRoomBesideError(const std::filesystem::path& path, Reason reason, bool accessDenied)
        : FileError(path, std::move(reason)), accessDenied_(accessDenied) {}
    // The folder refused this user (rather than lacking room).
    bool accessDenied() const { return accessDenied_; }

private:
    bool accessDenied_;
};

// Copies source to a temporary file beside target, then moves it over target,
// so an interrupted copy never leaves a truncated target. The temporary's
// name is the target's followed by ".tmp", the process id, "-" and a unique
// tail (the shared temporary naming), and copies of the same target left
// by ended processes are cleared on the way; when the temporary
// cannot be created, NoRoomBesideError. A refusal of this user's rights
// throws AccessDeniedError, a full disk NoRoomOnDiskError.
void CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// The target was cut and only partly written: its old content is gone and
// the new one is not whole. Writing it again from the source mends it.
class PartlyWrittenError : public FileError {
public:
    using FileError::FileError;
};

// Writes source's content over the existing target in place, which needs
// only the right to write the target. The disk's free room is checked
// first: when the free room and the old content's room together cannot
// hold the source, NoRoomOnDiskError and the target is untouched; a
// target this user may not write, AccessDeniedError. A write that fails
// midway all the same (an I/O error, a quota) throws PartlyWrittenError.
void OverwriteFileInPlace(const std::filesystem::path& source, const std::filesystem::path& target);

// Removes every temporary that CopyFileReplacing left beside target when its
// process ended between copy and rename, however young: for a caller that
// is the target's only writer. Failures are ignored.
void RemoveStaleTemporaries(const std::filesystem::path& target);

}  // namespace quorvane::platform
