#pragma once

#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

namespace quorvane::timekeep {

// The in-place editor a cell gets: plain text, or a drop-down list that
// accepts only its items.
struct CellEditor {
    bool list = false;
    QStringList items;
};

// Opens the rules grid's editors: the list for a cell drops down at once and
// a pick goes to the window rather than straight into the cell.
class RulesGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // (column, table row) -> the editor; may throw when a list file is unreadable.
    std::function<CellEditor(int column, int row)> editorType;
    // (column, table row, item index, chosen text) after a pick.
    std::function<void(int column, int row, int item, const QString& text)> comboChange;
    std::function<void(const QString& message)> showError;
    bool dropDownAtOnce = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorvane::timekeep
