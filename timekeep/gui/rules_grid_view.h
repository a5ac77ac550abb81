#pragma once

#include <QTableView>
#include <functional>

namespace quorvane::timekeep {

// The rules grid as the keyboard meets it. Moving the current cell, by any
// key, never opens an editor: only a click, F2, typing, or a list's own keys
// (F4, Alt+Down, Enter, Space) do. Tab and Ctrl+Tab leave the grid; the
// Menu key and Shift+F10 ask for the current cell's menu at that cell.
class RulesGridView : public QTableView {
    Q_OBJECT

public:
    explicit RulesGridView(QWidget* parent = nullptr);

    using QTableView::edit;

    // (cell) -> its editor is a list.
    std::function<bool(const QModelIndex& index)> isListCell;
    // Where the keyboard lands when it enters a grid without a current cell.
    int landingColumn = 0;

    // Moves the focus on from the grid, as Tab does.
    void leave(bool next) { focusNextPrevChild(next); }

signals:
    void deleteKeyPressed();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void askForMenu();

    bool pressing_ = false;  // a mouse press is moving the current cell
};

}  // namespace quorvane::timekeep
