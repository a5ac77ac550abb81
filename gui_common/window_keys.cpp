/*
 * Turns Enter and Escape into button clicks and sets up focus order. The key functions return true
 * only after a click, so the caller can pass on an event that gave false.
 */
#include "gui_common/window_keys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace quorvane::gui {
namespace {

bool CanPress(const QPushButton* button) {
    return button != nullptr && button->isVisible() && button->isEnabled();
}

bool Plain(const QKeyEvent& event) {
    // Enter on the number pad carries KeypadModifier and must still count; Ctrl+Enter does not.
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

void EnterPressesFocusedButtons(QWidget* window) {
    // Finds only buttons that exist now, so call it after the window is built.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        button->setAutoDefault(true);
    }
}

bool EnterPressesDefault(const QKeyEvent& event, QPushButton* button) {
    if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) || !Plain(event) ||
        !CanPress(button)) {
        return false;
    }
    button->click();
    return true;
}

bool EscapePresses(const QKeyEvent& event, std::initializer_list<QPushButton*> buttons) {
    if (event.key() != Qt::Key_Escape || !Plain(event)) {
        return false;
    }
    // List order is priority; null, hidden and disabled buttons are passed over.
    for (QPushButton* button : buttons) {
        if (CanPress(button)) {
            button->click();
            return true;
        }
    }
    return false;
}

void SetTabOrder(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous != nullptr) {
            // A, B, C links A to B, then B to C.
            QWidget::setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

}  // namespace quorvane::gui
