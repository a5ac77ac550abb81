#include "timekeep/gui/mainfrm.h"

#include "gui_common/user_dialogs.h"

#include <QCloseEvent>
#include <QSystemTrayIcon>

namespace quorvane::timekeep {

// The close box and Alt+F4 come from the window system; Exit in the tray
// menu, a log-off or a shutdown close the window from the program itself.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (event->spontaneous() && !sessionEnding_ && !FormCloseQuery()) {
        event->ignore();
        minimiseApplication();  // what "OK" does
        return;
    }
    FormClose();
    event->accept();
}

// Closed, the program starts no rule until it is started again, and users
// expect a tray program's close box to leave it running.
bool TMainForm::FormCloseQuery() {
    const int enabled = enabledRuleCount();
    if (enabled == 0) {
        return true;
    }
    gui::Question question;
    question.text =
        tr("The schedule stops until the scheduler is started again: %n rules will "
           "not run. Keep it running in the notification area?",
           nullptr, enabled);
    question.yes = tr("&Keep running");
    question.no = tr("E&xit");
    question.escapeSaysNo = false;
    return !env_.dialogs->ask(this, question).yes;
}

int TMainForm::enabledRuleCount() const {
    int enabled = 0;
    for (int row = 1; row < rules_.firstEmptyProjectRow(); ++row) {
        enabled += rules_.ruleEnabled(row) ? 1 : 0;
    }
    return enabled;
}

}  // namespace quorvane::timekeep
