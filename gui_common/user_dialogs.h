#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Modal dialogs a form asks for. Forms take them through this interface so
// tests can answer them without a window ever waiting on a person.
namespace quorvane::gui {

// A question with two buttons; the first is the default one.
struct Question {
    QString text;
    QString yes;
    QString no;
    QString checkBox;          // shown, unchecked, when not empty
    bool escapeSaysNo = true;  // else Escape and the close box answer yes
};

struct Answer {
    bool yes = false;
    bool checked = false;  // the check box, if there was one
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A message box with an OK button.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // The application's standard error display.
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // Empty when cancelled.
    virtual QString openFile(QWidget* parent, const QString& startDir,
                             const QStringList& filters) = 0;
    // Empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& startDir) = 0;
    virtual Answer ask(QWidget* parent, const Question& question) = 0;
};

// The real dialogs.
class SystemDialogs : public UserDialogs {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    QString openFile(QWidget* parent, const QString& startDir, const QStringList& filters) override;
    QString chooseFolder(QWidget* parent, const QString& startDir) override;
    Answer ask(QWidget* parent, const Question& question) override;
};

}  // namespace quorvane::gui
