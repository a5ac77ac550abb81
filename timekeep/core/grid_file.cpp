/*
 * Reads and writes a rules table as lines of text: the size first, then column widths and cell
 * texts. Reading checks the size against fixed limits and the number of lines before it allocates
 * the table, then fills in the lines that parse and fall inside the grid. Writing produces the
 * same line forms, leaves out empty cells and hands the lines to SaveLinesIfChanged.
 */
#include "timekeep/core/grid_file.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "timekeep/core/save_if_changed.h"
#include "timekeep/core/whole_number.h"

#include <algorithm>
#include <string_view>

namespace quorvane::timekeep {
namespace {

// Far above any real table; a damaged count must not allocate the machine away.
constexpr long long kMaxRows = 1'000'000;
constexpr long long kMaxColumns = 1'000;
// The grid is allocated whole, so its cells are bounded by what the file
// holds: a few hundred bytes must not ask for gigabytes. A saved table has
// about one line per cell in use; empty rows cost no lines, hence the floor
// (ten thousand designed rows) and the generous cells per line.
constexpr long long kFloorCells = 11 * 10'000;
// The floor decides up to 1,718 lines (109,952 cells by lines); from 1,719 lines on, the line
// count gives more, 110,016 cells.
constexpr long long kCellsPerLine = 64;

// Expects positive numbers, which ReadGridFile tests first: two negative ones would give a
// positive product. The single limits stand before the multiplication, so the product is at most
// 1,000,000,000 and cannot overflow.
bool SizeFitsTheFile(long long columns, long long rows, std::size_t lineCount) {
    const long long budget =
        std::max(kFloorCells, kCellsPerLine * static_cast<long long>(lineCount));
    return columns <= kMaxColumns && rows <= kMaxRows && columns * rows <= budget;
}

// Cuts at the first comma only, so later commas stay in rest. Both results are views into the
// caller's text and are left as they were when there is no comma.
bool SplitAtComma(std::string_view text, std::string_view& head, std::string_view& rest) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    head = text.substr(0, comma);
    rest = text.substr(comma + 1);
    return true;
}

// Each CR and LF becomes its own blank, so a CR LF pair turns into two and the length stays the
// same.
std::string OneLine(const std::string& text) {
    std::string line = text;
    for (char& ch : line) {
        if (ch == '\r' || ch == '\n') {
            ch = ' ';
        }
    }
    return line;
}

}  // namespace

RulesTable ReadGridFile(const std::filesystem::path& path) {
    const LineList lines = LoadLines(path);
    if (lines.empty() || lines[0].empty()) {
        throw GridFileError(Reason{ReasonKind::RulesNoSize, {FromOsPath(path)}});
    }
    std::string_view columnsText;
    std::string_view rowsText;
    const auto columns = SplitAtComma(lines[0], columnsText, rowsText)
                             ? ParseWholeNumber(columnsText)
                             : std::nullopt;
    // rowsText is filled only if the split worked, and columns having a value proves that.
    const auto rows = columns ? ParseWholeNumber(rowsText) : std::nullopt;
    if (!columns || !rows || *columns <= 0 || *rows <= 0 ||
        !SizeFitsTheFile(*columns, *rows, lines.size())) {
        throw GridFileError(Reason{ReasonKind::RulesNoUsableSize, {FromOsPath(path)}});
    }
    // The limits checked above keep both numbers well within int.
    RulesTable table(static_cast<int>(*columns), static_cast<int>(*rows));

    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        std::string_view first;
        std::string_view rest;
        // Width lines are settled here, good or bad, and never reach the cell parsing below. "cw
        // 2,90" gives column 2 and width 90.
        if (line.starts_with("cw ")) {
            const auto column =
                SplitAtComma(line.substr(3), first, rest) ? ParseWholeNumber(first) : std::nullopt;
            const auto width = column ? ParseWholeNumber(rest) : std::nullopt;
            if (width && *column >= 0 && *column < table.columnCount()) {
                table.setColumnWidth(static_cast<int>(*column), static_cast<int>(*width));
            }
            continue;
        }
        std::string_view rowPart;
        std::string_view text;
        // Two cuts leave every further comma in the text: "2,5,a,b" is column 2, row 5, text
        // "a,b".
        if (!SplitAtComma(line, first, rest) || !SplitAtComma(rest, rowPart, text)) {
            continue;
        }
        const auto column = ParseWholeNumber(first);
        const auto row = ParseWholeNumber(rowPart);
        if (column && row && *column >= 0 && *column < table.columnCount() && *row >= 0 &&
            *row < table.rowCount()) {
            table.setText(static_cast<int>(*column), static_cast<int>(*row), std::string(text));
        }
    }
    return table;
}

void WriteGridFile(const RulesTable& table, const std::filesystem::path& path) {
    LineList lines;
    // The upper bound: the size line, one width line per column and one line for each cell if none
    // were empty.
    lines.reserve(1 + table.columnCount() + table.rowCount() * table.columnCount());
    lines.push_back(std::to_string(table.columnCount()) + "," + std::to_string(table.rowCount()));
    for (int column = 0; column < table.columnCount(); ++column) {
        lines.push_back("cw " + std::to_string(column) + "," +
                        std::to_string(table.columnWidth(column)));
    }
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < table.columnCount(); ++column) {
            const std::string& text = table.text(column, row);
            // No line is written for an empty cell; the size line alone keeps empty rows and
            // columns in the grid when it is read again.
            if (!text.empty()) {
                lines.push_back(std::to_string(column) + "," + std::to_string(row) + "," +
                                OneLine(text));
            }
        }
    }
    SaveLinesIfChanged(path, lines);
}

}  // namespace quorvane::timekeep
