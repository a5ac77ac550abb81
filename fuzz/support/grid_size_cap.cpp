/*
 * Reads the column and row counts from the first line of a rules file and tells whether the grid
 * they ask for stays within a limit.
 */
#include "support/grid_size_cap.h"

#include "timekeep/core/whole_number.h"

namespace quorvane::fuzz {

namespace {
constexpr long long kMaxCells = 50'000;
}

bool GridSizeWithinCap(std::string_view rulesFile) {
    const std::string_view sizeLine = rulesFile.substr(0, rulesFile.find_first_of("\r\n"));
    const std::size_t comma = sizeLine.find(',');
    if (comma == std::string_view::npos) {
        return true;
    }
    const auto columns = timekeep::ParseWholeNumber(sizeLine.substr(0, comma));
    const auto rows = timekeep::ParseWholeNumber(sizeLine.substr(comma + 1));
    // Counts that do not parse or are not positive pass.
    if (!columns || !rows || *columns <= 0 || *rows <= 0) {
        return true;
    }
    // "100,500" just passes with 50,000 cells; "60000,1" fails on its columns alone.
    return *columns <= kMaxCells && *rows <= kMaxCells && *columns * *rows <= kMaxCells;
}

}  // namespace quorvane::fuzz
