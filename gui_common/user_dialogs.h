#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Modal dialogs a form asks for. Forms take them through this interface so
// tests can answer them without a window ever waiting on a person.
namespace quorvane::gui {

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
};

// The real dialogs.
class SystemDialogs : public UserDialogs {
public:
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    QString openFile(QWidget* parent, const QString& startDir, const QStringList& filters) override;
    QString chooseFolder(QWidget* parent, const QString& startDir) override;
};

}  // namespace quorvane::gui
