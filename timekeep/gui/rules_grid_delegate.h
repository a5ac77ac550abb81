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
// a pick goes to the window rather than straight into the cell. Leaving an
// editor by Tab leaves the grid too, so Tab never stops in the grid.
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
    // (column, table row, typed text) -> may it go into the cell.
    std::function<bool(int column, int row, const QString& text)> acceptText;
    // Tab (true) or Shift+Tab (false) in an editor, once it has closed.
    std::function<void(bool next)> leaveGrid;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quorvane::timekeep
