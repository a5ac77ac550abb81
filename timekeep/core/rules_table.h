#pragma once

#include "timekeep/core/local_time.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The rules grid as data: texts, a check box and a background colour per
// cell, column widths, and rows that can be inserted, removed and moved. The
// window shows this model; every reader of the rules reads the cells.
namespace quorvane::timekeep {

struct Rgb {
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;

    bool operator==(const Rgb&) const = default;
};

enum class CheckBox { None, Unchecked, Checked };

struct Cell {
    std::string text;
    CheckBox check = CheckBox::None;
    std::optional<Rgb> colour;  // nullopt: the grid's own background
};

// Columns of the rules grid.
namespace col {
inline constexpr int kStatus = 0;
inline constexpr int kProject = 1;
inline constexpr int kType = 2;
inline constexpr int kDay = 3;
inline constexpr int kDayOfWeek = 4;
inline constexpr int kDays = 5;
inline constexpr int kMonth = 6;
inline constexpr int kHour = 7;
inline constexpr int kMinute = 8;
inline constexpr int kPath = 9;
inline constexpr int kLastStart = 10;
inline constexpr int kCount = 11;
}  // namespace col

class RulesTable {
public:
    // What changed, for a view that mirrors the model. Widths are the
    // view's own to apply: no cell's text changed with them.
    enum class Change { Reset, Cells, Rows, Widths };

    // The designed grid: 11 columns, the header row and two empty rows.
    RulesTable();
    RulesTable(int columns, int rows);

    int columnCount() const { return columns_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Grows with empty rows or drops rows from the end.
    void setRowCount(int rows);

    // Out-of-range cells read as empty; writing one throws std::out_of_range.
    const std::string& text(int column, int row) const;
    void setText(int column, int row, std::string text);
    CheckBox checkBox(int column, int row) const;
    void setCheckBox(int column, int row, CheckBox state);
    std::optional<Rgb> colour(int column, int row) const;
    void setColour(int column, int row, std::optional<Rgb> colour);

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    // The full date of the row's last start. It travels with the row; the
    // grid file keeps only the day number in the last-start column.
    std::optional<LocalDate> lastStartDate(int row) const;
    void setLastStartDate(int row, std::optional<LocalDate> date);

    // The user asked for the row's rule to run at the next tick. It travels
    // with the row and lives only in memory: no file holds it.
    bool runRequested(int row) const;
    void setRunRequested(int row, bool requested);

    // An empty row at `row` (0 ... rowCount); the rows from there move down.
    void insertRow(int row);
    void removeRow(int row);
    // The row at `from` is taken out and put back at `to`, with its texts,
    // check boxes, colours and last-start date.
    void moveRow(int from, int to);

    // Rules are rows 1 ... n; the first row with an empty Project cell ends
    // them. Returns that row (rowCount when none is empty).
    int firstEmptyProjectRow() const;
    int ruleCount() const {
        return firstEmptyProjectRow() - 1 > 0 ? firstEmptyProjectRow() - 1 : 0;
    }
    bool ruleEnabled(int row) const { return checkBox(col::kProject, row) == CheckBox::Checked; }

    // Called after every change; the window repaints from it.
    std::function<void(Change)> onChanged;

    // Grows with every change of what the rules files hold (texts, check
    // boxes, widths, rows, last-start dates), not with colours. SaveRules
    // uses it to skip writing a table that has not changed since it last
    // wrote it to the same files.
    std::uint64_t revision() const { return revision_; }
    struct SavedMark {
        std::filesystem::path rulesFile;
        std::uint64_t revision = 0;
        // The rule states record could not be written, and the user was told.
        bool recordFailureTold = false;
    };
    SavedMark& savedMark() const { return savedMark_; }

private:
    struct Row {
        std::vector<Cell> cells;
        std::optional<LocalDate> lastStart;
        bool runRequested = false;
    };

    const Cell* find(int column, int row) const;
    Cell& at(int column, int row);
    Row emptyRow() const;
    void notify(Change change);
    void notifyView(Change change) const;

    int columns_;
    std::vector<Row> rows_;
    std::vector<int> widths_;
    std::uint64_t revision_ = 0;
    mutable SavedMark savedMark_;
};

// The header texts of the designed grid.
const std::vector<std::string>& RulesHeaderTexts();

}  // namespace quorvane::timekeep
