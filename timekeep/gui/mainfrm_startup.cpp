#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/mainfrm_shared.h"

#include "gui_common/window_fit.h"
#include "shared/os_calls.h"
#include "timekeep/gui/memo_lines.h"
#include "timekeep/gui/settingsfrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

namespace quorvane::timekeep {
namespace {

constexpr int kMinimiseCheckMs = 10;
constexpr int kFirstPollMs = 1000;

}  // namespace

void TMainForm::FormShow() {
    if (shownOnce_) {
        return;
    }
    if (!isRussianInterface()) {
        ServerChk->hide();
        GetChk->hide();
        ServerSg->hide();
        // As high as the screen leaves room for; beyond that the grid scrolls.
        const int others = minimumSizeHint().height() - RulesSg->minimumSizeHint().height();
        RulesSg->setMinimumHeight(std::clamp(gui::ScreenRoom(*this).height() - others,
                                             RulesSg->minimumSizeHint().height(),
                                             kGridHeightWithoutServer));
    }
    shownOnce_ = true;
    gui::FitToScreen(*this, kDesignedSize);

    // The boxes below may stay open for minutes while timers run, and a tick
    // saves the log, settings.set and the rules: so the tick waits, and the
    // boxes come only once everything is loaded.
    Timer1->stop();
    QStringList problems;
    startupProblems_ = &problems;
    loadRulesAtStart();
    // Each failing step is reported and the start-up goes on, so that the
    // last-start column is hidden and "-min" is honoured whatever happened.
    try {
        ResetOnDemandRules(rules_, KindNames::Load(env_.files.types()));
    } catch (const std::exception& error) {
        showError(loadFailureText(error));
    }
    SettingsForm->FormShow();
    for (const UnreadableFile& file : SettingsForm->unreadableFiles()) {
        showUnreadable(file);
    }
    if (const auto unreadable = log_.load(env_.files)) {
        showUnreadable(*unreadable);
    }
    if (recipientsUnreadable_) {
        showUnreadable(*recipientsUnreadable_);
    }
    // A module left busy by a crash or a restart of the computer is told now
    // rather than found out by rules that never start; what it was given up
    // for earlier today stays given up.
    try {
        if (const auto unreadable = moduleWatch_.keepCountsIn(env_.files, env_.clock->now().date)) {
            showUnreadable(*unreadable);
        }
        moduleWatch_.checkLeftBusy(*env_.registry, log_, env_.clock->now(), rules_,
                                   SuiteDirOf(env_.programDir));
    } catch (const std::exception& error) {
        problems.push_back(ErrorText(error));
    }
    LogMemo->setPlainText(MemoText(log_.lines()));
    logEdited_ = false;
    tellElevation();
    openDialogDir_ = suiteDir();
    updateRuleStatus();
    syncEmailProjects();
    rules_.setColumnWidth(col::kLastStart, 0);
    applyColumnWidths();
    Timer2->start(kMinimiseCheckMs);
    if (env_.connectOrderService) {
        ServerTimer->start(kFirstPollMs);
    }
    Timer1->start(kMinuteTickMs);
    startupProblems_ = nullptr;
    if (!problems.isEmpty()) {
        showError(problems.join(QLatin1Char('\n')));
    }
}

// Windows does not virtualize an elevated program: modules it starts
// elevated would write their reports into the real program folders, where
// the user's later, unelevated runs can neither find nor remove them.
void TMainForm::tellElevation() {
    if (!env_.runsElevated) {
        return;
    }
    const QString text =
        env_.modulesUnelevated
            ? tr("The scheduler runs as administrator; it starts the modules with your own "
                 "rights, so their reports go where your other runs find them.")
            : tr("The scheduler runs as administrator, and so do the modules it starts: their "
                 "reports go to the program folders themselves, where runs without "
                 "administrator rights cannot remove them. Start the scheduler without "
                 "\"Run as administrator\".");
    log_.add(env_.clock->now(), "Scheduler", ": " + gui::FromQString(text));
    ElevationLabel->setText(text);
    ElevationLabel->setVisible(true);
}

void TMainForm::loadRulesAtStart() {
    try {
        LoadRulesReport report = LoadRules(rules_, env_.files);
        const std::pair<int, int> widths[] = {{1, 147}, {3, 55}, {5, 55},
                                              {7, 55},  {8, 55}, {9, 140}};
        for (const auto& [column, width] : widths) {
            rules_.setColumnWidth(column, width);
        }
        for (const UnreadableFile& file : report.unreadable) {
            showUnreadable(file);
        }
        if (!report.afterTheEnd.empty()) {
            // Held as an unreadable file is: a save would keep the rows'
            // texts but lose their switches for good.
            rulesFilesHeld_ = true;
            rulesCopyKept_ = false;
            showError(tr("The rules end at row %1, whose project is empty; the rows after it "
                         "were not loaded, and rules.sg and check.txt are left as they are: "
                         "nothing is saved over them while the program runs. Give the row a "
                         "project or remove it in rules.sg, then start the scheduler again.")
                          .arg(rules_.firstEmptyProjectRow()) +
                      switchedOffText(report.afterTheEnd));
        }
        const int switchedOff = report.rulesWithoutCheckLine + report.rulesOutOfStep;
        if (switchedOff > 0) {
            showError(tr("%n rule(s) had no line in check.txt, or one out of step with the rules, "
                         "and were loaded switched off.",
                         nullptr, switchedOff) +
                      switchedOffText(report.switchedOff));
        }
    } catch (const FileError& error) {
        if (error.path() == env_.files.types()) {
            // The rules themselves are in the table; only their kinds are unknown.
            showError(loadFailureText(error));
        } else {
            rulesNotLoaded(error);
        }
    } catch (const std::exception& error) {
        rulesNotLoaded(error);
    }
}

// One line per rule, so the user knows which switches to look at; a long
// list ends with how many more there are.
QString TMainForm::switchedOffText(const std::vector<SwitchedOffRule>& rules) const {
    constexpr std::size_t kShown = 20;
    QString text;
    for (std::size_t index = 0; index < rules.size() && index < kShown; ++index) {
        text +=
            QLatin1Char('\n') +
            tr("%1 (row %2)").arg(gui::ToShownQString(rules[index].project)).arg(rules[index].row);
    }
    if (rules.size() > kShown) {
        text +=
            QLatin1Char('\n') + tr("and %n more", nullptr, static_cast<int>(rules.size() - kShown));
    }
    return text;
}

// No rules yet is the normal first start. A file that is there but could
// not be read is kept as it is, so that neither a tick nor closing replaces
// it with an empty table.
void TMainForm::rulesNotLoaded(const std::exception& error) {
    std::error_code unknown;
    if (os::TypeOf(env_.files.rules(), unknown) != std::filesystem::file_type::not_found) {
        rulesFilesHeld_ = true;
        rulesCopyKept_ = dynamic_cast<const RulesKeptAsideError*>(&error) != nullptr;
        showError(tr("The rules could not be loaded and their files are left as they are: %1")
                      .arg(ErrorText(error)));
    }
}

// Once the user adds a rule, the table is theirs and is saved, provided a
// copy of the file that could not be used is kept; without one, nothing is
// saved over it in this run.
bool TMainForm::keepRulesFiles() {
    if (rulesFilesHeld_ && rulesCopyKept_ && rules_.ruleCount() > 0) {
        rulesFilesHeld_ = false;
    }
    return rulesFilesHeld_;
}

// Told once, at start: the file stays as it is until a later start can read it.
void TMainForm::showUnreadable(const UnreadableFile& file) {
    QString text = tr("%1 could not be read and is left as it is: nothing is saved over it "
                      "while the program runs. %2")
                       .arg(gui::ToQString(file.name()), gui::ReasonText(file.why));
    if (file.copyKept) {
        text += QLatin1Char(' ') + tr("A copy is kept as %1.bad.").arg(gui::ToQString(file.name()));
    }
    showError(text);
}

QString TMainForm::loadFailureText(const std::exception& error) const {
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    if (fileError != nullptr && fileError->path() == env_.files.types()) {
        return tr("The list of rule types could not be read: %1").arg(ErrorText(error));
    }
    return ErrorText(error);
}

}  // namespace quorvane::timekeep
