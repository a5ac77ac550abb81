#pragma once

#include "gui_common/user_dialogs.h"
#include "support/russian_translation.h"

#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

class QTableView;

namespace quorvane::test {

// Boxes answered at once with nothing: the windows are only looked at.
class SilentDialogs : public gui::UserDialogs {
public:
    void showMessage(QWidget*, const QString&) override {}
    void showError(QWidget*, const QString&) override {}
    QString openFile(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    gui::Answer ask(QWidget*, const gui::Question&) override { return {}; }
};

// One way a user meets the programs: the interface's language and the
// system font's size (0: the default).
struct Interface {
    bool russian = false;
    int points = 0;
    QString name() const;
};

// The four interfaces every window is tried in.
const Interface kInterfaces[] = {{false, 0}, {true, 0}, {false, 14}, {true, 14}};

// Puts an interface in force for the windows made while it lives.
class InterfaceScope {
public:
    InterfaceScope(const Interface& interface, const QString& program);
    ~InterfaceScope();
    InterfaceScope(const InterfaceScope&) = delete;
    InterfaceScope& operator=(const InterfaceScope&) = delete;

private:
    QFont font_;
    RussianTranslation translation_;
};

// Each visible label, button, check box, group box or grid column of the
// window that is narrower or lower than its text needs, one line each.
QStringList CutTexts(const QWidget& window);

// The cells of these columns whose text the table cuts: wider than their
// column where the table does not wrap, taller than their row where it does.
QStringList CutCells(const QTableView& table, const QList<int>& columns);

// Empty when the window, frame included, lies within its screen's available
// area; else what sticks out.
QString OffScreen(const QWidget& window);

// What a screen reader misses in the window, one line each: the window not
// exposed as a window or a dialog; a focusable control, a grid, a list or a
// gauge without a name, or with one padded with blanks; a gauge without a
// value. Grids and lists are not entered: their cells are items.
QStringList UnnamedControls(QWidget& window);

}  // namespace quorvane::test
