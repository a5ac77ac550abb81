#include "timekeep/gui/rules_grid_view.h"

#include "timekeep/gui/rules_list_editor.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quorvane::timekeep {

RulesGridView::RulesGridView(QWidget* parent) : QTableView(parent) {
    // Tab is for leaving the grid; the arrows, Home, End and the page keys
    // move within it.
    setTabKeyNavigation(false);
}

bool RulesGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // A cell made current by a key only moves the focus; the first click on
    // a cell still starts editing it and drops its list down.
    if (trigger == CurrentChanged && !pressing_) {
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

void RulesGridView::mousePressEvent(QMouseEvent* event) {
    pressing_ = true;
    QTableView::mousePressEvent(event);
    pressing_ = false;
}

void RulesGridView::focusInEvent(QFocusEvent* event) {
    if (event->reason() != Qt::MouseFocusReason && !currentIndex().isValid() &&
        model() != nullptr && model()->rowCount() > 0) {
        selectionModel()->setCurrentIndex(model()->index(0, landingColumn),
                                          QItemSelectionModel::ClearAndSelect);
    }
    QTableView::focusInEvent(event);
}

void RulesGridView::askForMenu() {
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        scrollTo(current);
        emit customContextMenuRequested(visualRect(current).center());
    }
}

// The platform's own keyboard menu request would name a point that has
// nothing to do with the current cell.
bool RulesGridView::event(QEvent* event) {
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        askForMenu();
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void RulesGridView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        askForMenu();
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Ctrl+Tab and Ctrl+Shift+Tab come here; plain Tab never does.
        leave(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier && state() != EditingState) {
        emit deleteKeyPressed();
        return;
    }
    const QModelIndex current = currentIndex();
    if (state() != EditingState && current.isValid() && isListCell && isListCell(current)) {
        if (OpensList(*event)) {
            edit(current, EditKeyPressed, nullptr);
            return;
        }
    }
    if (key == Qt::Key_Enter || key == Qt::Key_Return) {
        // Enter in the grid is the grid's: it never reaches a window's button.
        QTableView::keyPressEvent(event);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace quorvane::timekeep
