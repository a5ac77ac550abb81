#pragma once

#include "shared/reason.h"
#include "timekeep/core/rules_table.h"

#include <filesystem>
#include <stdexcept>
#include <string>

// The grid's own text format, as rules.sg holds it:
//   "<columns>,<rows>"
//   "cw <column>,<width>"           one line per column
//   "<column>,<row>,<text>"         one line per non-empty cell; the text may
//                                   hold commas
// Check boxes, colours and last-start dates are not part of it.
namespace quorvane::timekeep {

class GridFileError : public ReasonedError {
public:
    using ReasonedError::ReasonedError;
};

// A file that cannot be opened throws FileError; an empty first line, one
// that gives no columns or rows, or a size far beyond what the file's lines
// could fill throws GridFileError. Lines naming a cell
// outside the grid, and lines that name no cell at all, are passed over.
RulesTable ReadGridFile(const std::filesystem::path& path);

// Replaces the file in one step. A line break in a cell would split its line,
// so it is written as a blank.
void WriteGridFile(const RulesTable& table, const std::filesystem::path& path);

}  // namespace quorvane::timekeep
