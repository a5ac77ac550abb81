// Each rule's next run in the status line, the row's hint and the tray, and
// "Run now" from the button and the row's menu.
#include "support/russian_translation.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableView>

namespace quorvane::timekeep::test {
namespace {

using NextRunWindowTest = WindowTest;

// Formats the date with the default QLocale's short format, so the expected text follows the
// locale the test runs in. The time is passed ready-made with two-digit hours: the rule set to
// hour 9, minute 30 is expected as "09:30".
QString Shown(int year, int month, int day, const char* time) {
    return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat) + ' ' + time;
}

// Builds a rule whose hour and minute are text, as the table keeps them. Inside this unnamed
// namespace the name hides the At that makes a clock moment, so the tests below must spell that
// one out as quorvane::timekeep::test::At.
Rule At(const std::string& project, RuleKind kind, const std::string& hour,
        const std::string& minute) {
    Rule rule(project, kind);
    rule.hour = hour;
    rule.minute = minute;
    return rule;
}

TEST_F(NextRunWindowTest, StatusLineRowHintAndTrayTellTheNextRun) {
    addRule(At("a.vsq", RuleKind::Daily, "10", "0"));
    addRule(At("b.pdq", RuleKind::Daily, "9", "30"));
    addRule(At("c.hbq", RuleKind::Daily, "7", "0").disabled());
    addRule(At("d.zfq", RuleKind::OnDemand, "0", "0"));
    Rule weekly = At("e.vsq", RuleKind::Weekly, "6", "0");
    // The clock is set to Monday the 14th, so the next Wednesday is the 16th, the date expected
    // for row 5.
    weekly.dayOfWeek = "Wednesday";
    addRule(weekly);
    clock.moment = quorvane::timekeep::test::At(2026, 12, 14, 8, 0);  // a Monday
    TMainForm& window = open();

    // Kept in the order the rules were added: rule row 1 is expected[0], row 5 is expected[4]. At
    // 08:00 both 09:30 and 10:00 are still ahead, so those two rules show the same day.
    const QString expected[] = {
        "Next run: " + Shown(2026, 12, 14, "10:00"),
        "Next run: " + Shown(2026, 12, 14, "09:30"),
        "Next run: switched off",
        "Next run: when requested",
        "Next run: " + Shown(2026, 12, 16, "06:00"),
    };
    EXPECT_TRUE(window.NextRunLbl->isVisibleTo(&window)) << "the status line is shown to all";
    for (int row = 1; row <= 5; ++row) {
        window.RulesSgClickCell(row, col::kProject);
        EXPECT_EQ(window.NextRunLbl->text(), expected[row - 1]) << row;
        EXPECT_EQ(window.RulesSgGridHint(row, col::kType), expected[row - 1] + "\nLast run: never")
            << row;
    }
    EXPECT_EQ(window.RulesSgGridHint(1, col::kPath),
              "C:\\Sites\\a.vsq\n" + expected[0] + "\nLast run: never");
    // Five rules were added, so row 6 is the first one without a rule.
    EXPECT_TRUE(window.RulesSgGridHint(6, col::kType).isEmpty()) << "no rule there";

    window.StatusTimerTimer();
    // The tray names the earliest run of all the rules, not the first row or the selected one:
    // 09:30 in row 2 goes before 10:00 in row 1.
    EXPECT_TRUE(window.Tray->toolTip().startsWith("Next: b.pdq at 09:30\n\nScanned projects:"))
        << window.Tray->toolTip().toStdString();

    // Due now, its module busy or a pause: said beside, not guessed.
    clock.moment.hour = 10;
    // RankDone at 0 marks the module that a.vsq needs as busy. The rule stays due, and only the
    // reason in brackets is added.
    registry.set("RankDone", "0");
    window.RulesSgClickCell(1, col::kProject);
    EXPECT_EQ(window.NextRunLbl->text(), "Next run: due now (waiting for the module)");
    registry.set("RankDone", "1");
    window.settings().setChecked(SchedulerSettings::Box::Pause, true);  // 3 minutes
    registry.set("LastFinished", "599");
    window.StatusTimerTimer();
    EXPECT_EQ(window.NextRunLbl->text(), "Next run: due now (pausing between projects)");
    // LastFinished keeps its value here. Switching the box off is enough to remove the pause from
    // the text.
    window.settings().setChecked(SchedulerSettings::Box::Pause, false);
    window.StatusTimerTimer();
    EXPECT_EQ(window.NextRunLbl->text(), "Next run: due now");
    EXPECT_TRUE(window.Tray->toolTip().startsWith("Next: a.vsq at 10:00\n\n"))
        << "the first in row order of the rules due now";

    // Run once, an on-demand rule waits for the scheduler's next start.
    window.dxButton2Click();
    // A tick starts one rule at most, in row order: a.vsq, then b.pdq, then d.zfq in row 4. Row 3
    // is switched off and row 5 is not due before Wednesday.
    for (int tick = 0; tick < 3; ++tick) {  // the two rules due above it first
        window.Timer1Timer();
    }
    // The cell holds the day of the month of the last start as text, here the 14th. The texts
    // checked below depend on this start having been recorded, hence the assertion that stops the
    // test.
    ASSERT_EQ(cell(col::kLastStart, 4), "14");
    window.RulesSgClickCell(4, col::kProject);
    const QString afterRestart = "Next run: when requested, after the next start of the scheduler";
    EXPECT_EQ(window.NextRunLbl->text(), afterRestart);
    EXPECT_EQ(window.RulesSgGridHint(4, col::kType),
              afterRestart + "\nLast run: " + Shown(2026, 12, 14, "10:00"));
}

TEST_F(NextRunWindowTest, RunNowStartsTheRuleAtTheNextTickWithItsFlagsAndLeavesItsOwnRun) {
    // Due on Tuesday while the clock says Monday, so a start in this test can come only from the
    // request by hand.
    Rule weekly = At("b.pdq", RuleKind::Weekly, "6", "0");
    weekly.dayOfWeek = "Tuesday";
    addRule(weekly);
    // No module opens a .txt project. This row is here for the refusal at the end of the test.
    addRule(At("notes.txt", RuleKind::Daily, "6", "0"));
    clock.moment = quorvane::timekeep::test::At(2026, 12, 14, 8, 0);  // a Monday
    TMainForm& window = open();
    window.ServerChk->setChecked(true);

    EXPECT_FALSE(window.RunNowBtn->isEnabled()) << "no rule chosen";
    window.RulesSgClickCell(1, col::kProject);
    ASSERT_TRUE(window.RunNowBtn->isEnabled());
    // With LinkDone at 0 the module for b.pdq is busy, so the click can only leave a request. The
    // request must outlast the tick that finds the module busy and be met by the first tick after
    // LinkDone is 1.
    registry.set("LinkDone", "0");
    window.RunNowBtn->click();
    EXPECT_EQ(window.NextRunLbl->text(), "Next run: due now (run by hand; waiting for the module)");
    EXPECT_EQ(window.rules().colour(col::kStatus, 1), kWaitingColour);
    window.Timer1Timer();
    EXPECT_TRUE(starter.starts.empty()) << "the module is busy";

    registry.set("LinkDone", "1");
    window.Timer1Timer();
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(starter.starts[0].arguments,
              (std::vector<std::string>{"-C:\\Sites\\b.pdq", "-no", "-serversend"}));
    const QStringList log = window.LogMemo->toPlainText().split('\n');
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log[0].endsWith("C:\\Sites\\b.pdq started")) << log[0].toStdString();
    EXPECT_TRUE(log[1].endsWith("C:\\Sites\\b.pdq: started by hand")) << log[1].toStdString();
    // A run by hand leaves the recorded day at "0". If it were recorded like a scheduled start,
    // the rule's own run on Tuesday the 15th could be taken as done.
    EXPECT_EQ(cell(col::kLastStart, 1), "0");
    window.StatusTimerTimer();
    EXPECT_EQ(window.NextRunLbl->text(), "Next run: " + Shown(2026, 12, 15, "06:00"));

    // The row's menu asks the same; a project no module opens is refused.
    QTableView* grid = window.RulesSg;
    // Model rows count from 0 and have no header row, so model row 1 is rule row 2.
    const QPoint onSecond = grid->visualRect(grid->model()->index(1, col::kType)).center();
    emit grid->customContextMenuRequested(onSecond);
    // Rule 1 was selected until now. Opening the menu must first select the row under the pointer,
    // or its command would act on the wrong rule.
    EXPECT_EQ(window.selectedRuleRow(), 2);
    EXPECT_TRUE(window.RulesPopup->isVisible());
    window.RunNow1->trigger();
    window.RulesPopup->hide();
    // A refused project must leave no request behind, or later ticks would keep finding a rule
    // that cannot be started.
    EXPECT_FALSE(window.rules().runRequested(2));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith("notes.txt cannot be run"));
    window.RulesSgClickCell(1, col::kProject);
    emit grid->customContextMenuRequested(
        grid->visualRect(grid->model()->index(0, col::kDay)).center());
    window.RunNow1->trigger();
    window.RulesPopup->hide();
    // The first request was used up by the start above, as the Tuesday text showed. No tick
    // follows this one, so it is still standing.
    EXPECT_TRUE(window.rules().runRequested(1));
}

TEST_F(NextRunWindowTest, RussianTexts) {
    // Installed before open(), because the button and menu texts are translated when they are set,
    // and kept alive until the test ends.
    const quorvane::test::RussianTranslation russian("timekeep");
    ASSERT_TRUE(russian.installed());
    addRule(At("a.vsq", RuleKind::OnDemand, "0", "0"));
    addRule(At("b.vsq", RuleKind::Daily, "23", "0"));
    TMainForm& window = open();

    EXPECT_EQ(window.RunNowBtn->text(), QString::fromUtf8("Запустить &сейчас"));
    EXPECT_EQ(window.RunNow1->text(), QString::fromUtf8("Запустить &сейчас"));
    window.RulesSgClickCell(1, col::kProject);
    EXPECT_EQ(window.NextRunLbl->text(), QString::fromUtf8("Следующий запуск: по запросу"));
    // Writing the cell stands in for a real start: anything but "0" counts as one. The label
    // changes only when StatusTimerTimer works the text out again.
    window.rules().setText(col::kLastStart, 1, "14");
    window.StatusTimerTimer();
    EXPECT_EQ(
        window.NextRunLbl->text(),
        QString::fromUtf8("Следующий запуск: по запросу, после следующего запуска планировщика"));
    window.StatusTimerTimer();
    // An on-demand rule has no time to announce, so the tray passes over the selected row 1 and
    // names the daily rule in row 2.
    EXPECT_TRUE(window.Tray->toolTip().startsWith(QString::fromUtf8("Следующий: b.vsq в 23:00")));
}

}  // namespace
}  // namespace quorvane::timekeep::test
