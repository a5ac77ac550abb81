// The settings dialog's group for a schedule that runs unattended: a module
// that ended without finishing, and runs missed while the computer was off.
#include "timekeep/core/run_options.h"
#include "timekeep/gui/settingsfrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quorvane::timekeep {

void TSettingsForm::buildRunOptionControls() {
    UnattendedGr = new QGroupBox(tr("Unattended runs"), this);
    RestartEndedChk =
        new QCheckBox(tr("Start a module &again when it ended without finishing"), UnattendedGr);
    CatchUpChk =
        new QCheckBox(tr("Run projects that were &missed while the computer was off"), UnattendedGr);
    auto* layout = new QVBoxLayout(UnattendedGr);
    layout->addWidget(RestartEndedChk);
    layout->addWidget(CatchUpChk);
}

// Like the other controls, a change takes effect at once; OK stores it.
void TSettingsForm::connectRunOptionControls() {
    RunOptions& options = settings_.runOptions;
    connect(RestartEndedChk, &QCheckBox::toggled, this,
            [&options](bool checked) { options.restartEndedModules = checked; });
    connect(CatchUpChk, &QCheckBox::toggled, this,
            [&options](bool checked) { options.catchUpMissedRuns = checked; });
}

void TSettingsForm::syncRunOptionControls() {
    const QSignalBlocker restart(RestartEndedChk);
    const QSignalBlocker catchUp(CatchUpChk);
    RestartEndedChk->setChecked(settings_.runOptions.restartEndedModules);
    CatchUpChk->setChecked(settings_.runOptions.catchUpMissedRuns);
}

}  // namespace quorvane::timekeep
