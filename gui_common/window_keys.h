#pragma once

#include <initializer_list>

class QKeyEvent;
class QPushButton;
class QWidget;

// The keys Windows users expect of a window that is no dialog: Enter presses
// the focused button, or the window's default one when the focus is on
// something that takes no Enter of its own.
namespace quorvane::gui {

// Every push button of the window takes Enter when it has the focus.
void EnterPressesFocusedButtons(QWidget* window);
// For a window's keyPressEvent, which sees the keys its controls left:
// Enter or Return presses button when it can be pressed. True when taken.
bool EnterPressesDefault(const QKeyEvent& event, QPushButton* button);
// Escape presses the first of buttons that can be pressed. True when taken.
bool EscapePresses(const QKeyEvent& event, std::initializer_list<QPushButton*> buttons);
// Tab runs through widgets in this order.
void SetTabOrder(std::initializer_list<QWidget*> widgets);

}  // namespace quorvane::gui
