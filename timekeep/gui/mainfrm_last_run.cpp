// The selected rule's last run in the status line, from the log and the
// rule's last start.
#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/mainfrm_shared.h"

#include "timekeep/core/last_run.h"
#include "timekeep/gui/last_run_text.h"

#include <QLabel>

namespace quorvane::timekeep {

QString TMainForm::lastRunText(int row) const {
    return LastRunText(
        LastRunOf(log_.lines(), rules_.text(col::kPath, row), rules_.lastStartDate(row)));
}

void TMainForm::showLastRun() {
    const QString text = isRuleRow(selectedRuleRow_) ? lastRunText(selectedRuleRow_) : QString();
    if (LastRunLbl->text() != text) {
        LastRunLbl->setText(text);
    }
}

}  // namespace quorvane::timekeep
