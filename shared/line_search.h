#pragma once

#include "shared/line_list.h"

#include <filesystem>
#include <string>
#include <string_view>

// 0-based index of the first matching line, or -1 when no line matches.
// Comparisons are exact, byte for byte.
namespace quorvane {

// A line equal to the text, in a file read anew at each call; a missing
// file throws FileError.
int FindLineIndex(const std::filesystem::path& path, std::string_view text);

// An empty text matches no line.
int IndexOfLineContaining(const LineList& lines, std::string_view text);

int IndexOfLineStartingWith(const LineList& lines, std::string_view text);

}  // namespace quorvane
