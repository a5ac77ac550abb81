#pragma once

#include "gui_common/user_dialogs.h"

#include <QApplication>
#include <QStringList>

#include <functional>

namespace quorvane::test {

// The one QApplication of a test program, made on first use.
QApplication& TestApplication();

// Message boxes answered at once and remembered.
class RecordingDialogs : public gui::UserDialogs {
public:
    void showMessage(QWidget*, const QString& text) override;
    void showError(QWidget*, const QString& text) override;
    QString openFile(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    // The updater asks nothing; a question would be a fault the test sees.
    gui::Answer ask(QWidget*, const gui::Question& question) override {
        errors << question.text;
        return {};
    }

    QStringList messages;
    QStringList errors;
    // Called after a message is recorded, e.g. to act on the next window.
    std::function<void(const QString&)> onMessage;
};

// Runs step on the event loop as soon as possible (from inside a modal
// dialog's own loop, say).
void Soon(std::function<void()> step);

// Processes events until done() holds or timeoutMs passes; false on timeout.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace quorvane::test
