#pragma once

#include "shared/line_list.h"

#include <filesystem>
#include <string>

namespace quorvane::timekeep {

// Saves the lines unless the file already holds exactly them. The tick saves
// the rules and the log every minute, and most minutes change nothing: a
// skipped save spares a write and a flush to disk on the window's thread.
void SaveLinesIfChanged(const std::filesystem::path& path, const LineList& lines);

}  // namespace quorvane::timekeep
