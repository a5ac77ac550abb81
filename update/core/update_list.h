#pragma once

#include "shared/line_list.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the main window shows when it opens: the installed data's date from
// lastupd.dat and the available updates from newupd.dat. Both files belong to
// other programs of the suite; this program only reads them.
namespace quorvane::update {

// Longest date text taken from lastupd.dat.
inline constexpr std::size_t kMaxDateLength = 100;
// Rows of the list before it is filled (the header and 50 empty rows).
inline constexpr std::size_t kInitialRowCount = 51;

// lastupd.dat without a first line.
class EmptyFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The installed data's date: up to 100 characters after the first "#" of the
// first line, or the first 100 characters when the line has no "#". An empty
// file throws EmptyFileError: there is no installed date to show.
std::string InstalledDateText(const LineList& lastUpd);

struct UpdateRecord {
    std::string type;
    std::string date;
    std::string description;
};

// type#date#description; only the first two "#" split, a missing "#" leaves
// the field before it empty.
UpdateRecord SplitUpdateRecord(std::string_view line);

// "critical" and "NEW VERSION" (exact case) as the grid's cell markup; any
// other type unchanged.
std::string MarkUpType(const std::string& type);

// True for a type cell that MarkUpType marked up; the window draws only those
// as markup, and every other text of the list as it is.
bool IsMarkedUpType(const std::string& cell);

using GridRow = std::array<std::string, 3>;

// The whole list grid, header row included: one row per record from line 4
// on, then empty rows up to N + 3 rows for an N-line file. The lines are
// taken apart in place, so a huge line is never held twice.
std::vector<GridRow> BuildUpdateGrid(LineList newUpd);

}  // namespace quorvane::update
