/*
 * Tells what runs when: it refreshes the rules' status, the tray icon's hint and the line on the
 * selected rule's next run. The next-run texts rest on one calculation per row from the rule, its
 * switch, its run request and the settings; the line and the grid's hints add what holds back a
 * run due now, while the tray picks the soonest row. The kinds and the time are read by the caller
 * and passed down, so one refresh works from a single reading.
 */
#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/mainfrm_shared.h"

#include "gui_common/text.h"
#include "timekeep/gui/next_run_text.h"

#include <QLabel>
#include <QSystemTrayIcon>

namespace quorvane::timekeep {

// If the kinds cannot be read, the next-run part stays empty but the hint on the projects is still
// set.
void TMainForm::StatusTimerTimer() {
    QString next;
    try {
        const KindNames kinds = KindNames::Load(env_.files.types());
        const LocalDateTime now = env_.clock->now();
        UpdateRuleStatus(rules_, kinds, now, onDemandRequested_, statusExtras());
        next = trayNextLine(kinds, now);
    } catch (const std::exception&) {
        // The next second tries again.
    }
    // The soonest run comes first, where a short notification area keeps it.
    const TrayHeadings headings{gui::FromQString(tr("Scanned projects:")),
                                gui::FromQString(tr("Waiting projects:")),
                                gui::FromQString(tr("Ended without finishing:"))};
    const QString hint = gui::ToQString(TrayHint(rules_, headings));
    Tray->setToolTip(next.isEmpty() ? hint : next + QStringLiteral("\n\n") + hint);
    showNextRun();
}

NextRun TMainForm::nextRunOf(int row, const KindNames& kinds, const LocalDateTime& now) const {
    NextRunSettings settings;
    settings.onDemandRequested = onDemandRequested_;
    settings.catchUpMissedRuns = settings_.runOptions.catchUpMissedRuns;
    return NextRunOf(LoadRuleRow(rules_, row, kinds), rules_.ruleEnabled(row),
                     rules_.runRequested(row), now, settings);
}

// A rule due now may still wait for its module or the pause: the tick's own
// tests say which, read as the tick will read them.
QString TMainForm::nextRunText(int row, const KindNames& kinds, const LocalDateTime& now) const {
    const NextRun next = nextRunOf(row, kinds, now);
    NextRunHolds holds;
    // A later run needs no look at the registry; its holds keep their defaults.
    if (next.dueNow) {
        try {
            const TickSettings tick = settings_.tickSettings(onDemandRequested_);
            if (const ModuleEntry* module = ModuleForProject(rules_.text(col::kProject, row))) {
                holds.moduleBusy = !ModuleFree(*env_.registry, *module,
                                               tick.restartEndedModules ? &moduleWatch_ : nullptr,
                                               RuleCountKey(rules_, row));
            }
            holds.paused = PauseHolds(*env_.registry, tick, now);
        } catch (const std::exception&) {
            // Without the registry the time alone is told.
        }
    }
    return NextRunText(next, holds);
}

void TMainForm::showNextRun() {
    QString text;
    if (isRuleRow(selectedRuleRow_)) {
        try {
            text = nextRunText(selectedRuleRow_, KindNames::Load(env_.files.types()),
                               env_.clock->now());
        } catch (const std::exception&) {
            // No kinds, no next run: the line stays empty until they load.
        }
    }
    if (NextRunLbl->text() != text) {
        NextRunLbl->setText(text);
    }
    // Both lines follow the selected row, so whoever refreshes the next run refreshes the last run
    // too.
    showLastRun();
}

// The first of the soonest runs in row order, as the tick would choose.
QString TMainForm::trayNextLine(const KindNames& kinds, const LocalDateTime& now) {
    const int end = rules_.firstEmptyProjectRow();
    // The key holds what the result depends on besides the kinds, so an unchanged table is scanned
    // again only when the minute turns. A further setting used in nextRunOf belongs here as well,
    // or the tray keeps the old line.
    TrayNextKey key{rules_.revision(),
                    now.date,
                    now.minuteOfDay(),
                    onDemandRequested_,
                    settings_.runOptions.catchUpMissedRuns,
                    0};
    for (int row = 1; row < end; ++row) {
        key.runRequests += rules_.runRequested(row) ? 1 : 0;
    }
    if (trayNextKey_ == key) {
        return trayNext_;
    }
    // The date decides before the minute: 00:05 tomorrow (minute 5) comes after 23:50 today
    // (minute 1430).
    const auto order = [](const NextRun& run) {
        return std::pair(run.at.date, run.at.minuteOfDay());
    };
    int soonestRow = -1;
    NextRun soonest;
    for (int row = 1; row < end; ++row) {
        const NextRun next = nextRunOf(row, kinds, now);
        // The strict comparison keeps the upper row on a tie: with rows 2 and 5 both at 08:00, row
        // 2 stays.
        if (next.when == NextRun::When::At && (soonestRow < 0 || order(next) < order(soonest))) {
            soonestRow = row;
            soonest = next;
        }
    }
    trayNext_ = soonestRow < 0
                    ? QString()
                    : TrayNextText(rules_.text(col::kProject, soonestRow), soonest, now.date);
    // Stored last, so that an exception during the scan leaves the old key with its old text.
    trayNextKey_ = key;
    return trayNext_;
}

StatusExtras TMainForm::statusExtras() const {
    return {settings_.runOptions.catchUpMissedRuns, moduleWatch_.endedProjects()};
}

// Unlike the timer, which stays silent and tries again, this tells the user of a failure.
void TMainForm::updateRuleStatus() {
    try {
        UpdateRuleStatus(rules_, KindNames::Load(env_.files.types()), env_.clock->now(),
                         onDemandRequested_, statusExtras());
    } catch (const std::exception& error) {
        showError(ErrorText(error));
    }
}

}  // namespace quorvane::timekeep
