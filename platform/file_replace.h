#pragma once

#include <string>

// Replacing a file in one step. Used to install a data file that a running
// module may hold open: on Windows the replace then fails, and the failure
// reaches the caller as a FileError; the old file stays whole.
namespace quorvane::platform {

// Moves source over target.
void MoveFileReplacing(const std::string& source, const std::string& target);

// Copies source to a temporary file beside target, then moves it over target,
// so an interrupted copy never leaves a truncated target.
void CopyFileReplacing(const std::string& source, const std::string& target);

}  // namespace quorvane::platform
