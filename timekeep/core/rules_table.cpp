/*
 * Keeps the rules grid in memory: rows of cells, column widths, and a last-start date and run
 * request for each row. Changes to what the rules files hold advance revision_, by which SaveRules
 * tells whether it must write again. Changes of colour or run request go to notifyView alone, so
 * they repaint without causing a save. Reading a cell outside the grid gives an empty value, while
 * writing one throws. Row 0 is the header, so rules are counted from row 1.
 */
#include "timekeep/core/rules_table.h"

#include <stdexcept>

namespace quorvane::timekeep {
namespace {

constexpr int kDefaultColumnWidth = 64;
// text() returns a reference, so a cell outside the grid needs a string that outlives the call.
const std::string kEmptyText;

}  // namespace

const std::vector<std::string>& RulesHeaderTexts() {
    static const std::vector<std::string> headers{
        "", "Project", "Type", "Day", "D. of week", "Days", "Month", "Hour", "Minute", "Path", ""};
    return headers;
}

RulesTable::RulesTable() : RulesTable(col::kCount, 3) {
    for (int column = 0; column < col::kCount; ++column) {
        rows_[0].cells[column].text = RulesHeaderTexts()[column];
    }
    // Width 0 keeps the last-start column out of sight, though its cells are read and written like
    // the others.
    widths_[col::kLastStart] = 0;
}

// widths_ is sized from columns_, which works because columns_ is declared first in the class and
// so is initialised first.
RulesTable::RulesTable(int columns, int rows)
    : columns_(columns > 0 ? columns : 1), widths_(columns_, kDefaultColumnWidth) {
    rows_.resize(rows > 0 ? rows : 0, emptyRow());
}

// Rows must hold columns_ cells, because find checks a column against columns_ and not against the
// row's own cell count.
RulesTable::Row RulesTable::emptyRow() const {
    return Row{std::vector<Cell>(columns_), {}};
}

void RulesTable::notify(Change change) {
    // Raised before the hook runs, so a handler that reads revision() already sees the new number.
    ++revision_;
    notifyView(change);
}

void RulesTable::notifyView(Change change) const {
    if (onChanged) {
        onChanged(change);
    }
}

void RulesTable::setRowCount(int rows) {
    rows_.resize(rows > 0 ? rows : 0, emptyRow());
    notify(Change::Rows);
}

const Cell* RulesTable::find(int column, int row) const {
    if (column < 0 || column >= columns_ || row < 0 || row >= rowCount()) {
        return nullptr;
    }
    return &rows_[row].cells[column];
}

Cell& RulesTable::at(int column, int row) {
    if (find(column, row) == nullptr) {
        throw std::out_of_range("No cell " + std::to_string(column) + "," + std::to_string(row) +
                                " in the rules table");
    }
    return rows_[row].cells[column];
}

const std::string& RulesTable::text(int column, int row) const {
    const Cell* cell = find(column, row);
    return cell != nullptr ? cell->text : kEmptyText;
}

void RulesTable::setText(int column, int row, std::string text) {
    // The old text is not compared, so writing the same text again still advances the revision and
    // notifies.
    at(column, row).text = std::move(text);
    notify(Change::Cells);
}

CheckBox RulesTable::checkBox(int column, int row) const {
    const Cell* cell = find(column, row);
    return cell != nullptr ? cell->check : CheckBox::None;
}

void RulesTable::setCheckBox(int column, int row, CheckBox state) {
    at(column, row).check = state;
    notify(Change::Cells);
}

std::optional<Rgb> RulesTable::colour(int column, int row) const {
    const Cell* cell = find(column, row);
    return cell != nullptr ? cell->colour : std::nullopt;
}

void RulesTable::setColour(int column, int row, std::optional<Rgb> colour) {
    Cell& cell = at(column, row);
    // Recolouring a row with the colour it already has stays silent, which spares the view a
    // repaint on each status pass.
    if (cell.colour != colour) {
        cell.colour = colour;
        notifyView(Change::Cells);
    }
}

int RulesTable::columnWidth(int column) const {
    return column >= 0 && column < columns_ ? widths_[column] : 0;
}

void RulesTable::setColumnWidth(int column, int width) {
    if (column >= 0 && column < columns_) {
        if (widths_[column] != width) {
            widths_[column] = width;
            notify(Change::Widths);
        }
    }
}

std::optional<LocalDate> RulesTable::lastStartDate(int row) const {
    return row >= 0 && row < rowCount() ? rows_[row].lastStart : std::nullopt;
}

void RulesTable::setLastStartDate(int row, std::optional<LocalDate> date) {
    if (row < 0 || row >= rowCount()) {
        throw std::out_of_range("No row " + std::to_string(row) + " in the rules table");
    }
    if (rows_[row].lastStart != date) {
        rows_[row].lastStart = date;
        // The date is no cell, so the view is not told, but it is saved, so the revision must
        // move.
        ++revision_;
    }
}

bool RulesTable::runRequested(int row) const {
    return row >= 0 && row < rowCount() && rows_[row].runRequested;
}

void RulesTable::setRunRequested(int row, bool requested) {
    if (row < 0 || row >= rowCount()) {
        throw std::out_of_range("No row " + std::to_string(row) + " in the rules table");
    }
    if (rows_[row].runRequested != requested) {
        rows_[row].runRequested = requested;
        notifyView(Change::Cells);
    }
}

void RulesTable::insertRow(int row) {
    // row may equal rowCount, which appends; the other row methods refuse that value.
    if (row < 0 || row > rowCount()) {
        throw std::out_of_range("Cannot insert row " + std::to_string(row));
    }
    rows_.insert(rows_.begin() + row, emptyRow());
    notify(Change::Rows);
}

void RulesTable::removeRow(int row) {
    if (row < 0 || row >= rowCount()) {
        throw std::out_of_range("No row " + std::to_string(row) + " in the rules table");
    }
    rows_.erase(rows_.begin() + row);
    notify(Change::Rows);
}

void RulesTable::moveRow(int from, int to) {
    if (from < 0 || from >= rowCount() || to < 0 || to >= rowCount()) {
        throw std::out_of_range("Cannot move row " + std::to_string(from) + " to " +
                                std::to_string(to));
    }
    Row moving = std::move(rows_[from]);
    rows_.erase(rows_.begin() + from);
    // The target index counts after the removal. Moving row 2 to 5 shifts rows 3 to 5 up by one
    // and leaves the moved row at 5; moving 5 to 2 shifts rows 2 to 4 down.
    rows_.insert(rows_.begin() + to, std::move(moving));
    notify(Change::Rows);
}

int RulesTable::firstEmptyProjectRow() const {
    for (int row = 1; row < rowCount(); ++row) {
        if (text(col::kProject, row).empty()) {
            return row;
        }
    }
    // Without a gap this is one past the last row, so loops running from 1 up to it cover every
    // rule. A table with no rows gives 0, and such loops do nothing.
    return rowCount();
}

}  // namespace quorvane::timekeep
