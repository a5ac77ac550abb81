#pragma once

#include "timekeep/core/rules_table.h"

#include <QAbstractTableModel>
#include <functional>

namespace quorvane::timekeep {

// The rules table as the grid shows it. Row 0 of the table is the header
// row, so view row r is table row r + 1: a click on the header can never
// select a rule. Texts, check boxes and colours come from the table; which
// cells may be edited, their hints and the check box clicks are the window's.
class RulesGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RulesGridModel(RulesTable& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    static int tableRow(const QModelIndex& index) { return index.row() + 1; }
    QModelIndex indexOf(int column, int tableRow) const { return index(tableRow - 1, column); }

    // (table row, column) -> may the cell be edited.
    std::function<bool(int row, int column)> canEdit;
    // (table row, column) -> the cell's hint; empty for none.
    std::function<QString(int row, int column)> gridHint;
    // (column, table row, checked) after the box changed.
    std::function<void(int column, int row, bool checked)> checkBoxClicked;

private:
    void tableChanged(RulesTable::Change change);
    QVariant statusWords(int row) const;

    RulesTable& table_;
};

}  // namespace quorvane::timekeep
