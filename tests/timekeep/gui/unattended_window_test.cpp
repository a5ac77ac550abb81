// The options for unattended runs in the settings dialog and the window: off
// unless asked for, in force from the first tick, stored by OK; and a module
// that ended without finishing shown in the grid and the tray hint.
#include "window_fixture.h"

#include "gui_common/text.h"
#include "timekeep/core/rule_status.h"
#include "timekeep/gui/settingsfrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>

namespace quorvane::timekeep::test {
namespace {

using UnattendedWindowTest = WindowTest;

TEST_F(UnattendedWindowTest, OptionsAreOffUntilAskedForInForceFromTheFirstTickAndStoredByOk) {
    {
        TMainForm& window = open();
        const TSettingsForm& dialog = *window.settingsForm();
        EXPECT_FALSE(dialog.RestartEndedChk->isChecked());
        EXPECT_FALSE(dialog.CatchUpChk->isChecked());
        form.reset();
    }

    Rule weekly("a.vsq", RuleKind::Weekly);
    weekly.dayOfWeek = "Friday";
    weekly.hour = "10";
    weekly.lastStart = "4";
    weekly.lastStartDate = LocalDate{2026, 12, 4};
    addRule(weekly);
    write("options.set", "0\r\n1\r\n");
    clock.moment = At(2026, 12, 14, 8, 0);  // a Monday: last Friday's run was missed
    TMainForm& window = open();
    TSettingsForm& dialog = *window.settingsForm();
    EXPECT_FALSE(dialog.RestartEndedChk->isChecked());
    EXPECT_TRUE(dialog.CatchUpChk->isChecked());

    window.Timer1Timer();
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_NE(window.log().lines().at(1).find(": catching up the run due "), std::string::npos)
        << window.log().lines().at(1);

    dialog.RestartEndedChk->setChecked(true);
    EXPECT_TRUE(window.settings().tickSettings(false).restartEndedModules) << "at once";
    ASSERT_TRUE(dialog.OkBtnClick());
    EXPECT_EQ(lines("options.set"), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(lines("settings.set").size(), 16u);
}

TEST_F(UnattendedWindowTest, AModuleThatEndedWithoutFinishingIsMarkedInTheGridAndTheTrayHint) {
    addRule(Rule("first.vsq"));
    addRule(Rule("second.vsq"));
    clock.moment = At(2026, 12, 14, 10, 0);
    TMainForm& window = open();
    window.Timer1Timer();
    ASSERT_EQ(starter.starts.size(), 1u);
    registry.set("RankDone", "0");
    *starter.ends.at(0) = 5;
    for (int minute = 1; minute <= 2; ++minute) {
        clock.moment = At(2026, 12, 14, 10, minute);
        window.Timer1Timer();
    }
    EXPECT_TRUE(window.LogMemo->toPlainText().startsWith(
        gui::ToQString(window.log().stamp(clock.moment)) +
        " C:\\Sites\\first.vsq: vostrel ended without finishing (exit code 5)"))
        << window.LogMemo->toPlainText().toStdString();

    window.StatusTimerTimer();
    EXPECT_EQ(window.rules().colour(col::kStatus, 1), kEndedColour);
    EXPECT_EQ(window.Tray->toolTip(),
              "Next: second.vsq at 10:02\n\nScanned projects:\n\nWaiting projects:\nsecond.vsq\n\n"
              "Ended without finishing:\nfirst.vsq\n");
}

// After a restart of the computer no module process is left, yet the flag
// still reads busy: the window tells it at start, against the project last
// started, and marks that project.
TEST_F(UnattendedWindowTest, AModuleLeftBusyIsToldAndMarkedAtStart) {
    Rule first("first.vsq");
    first.lastStarted("13").lastStartDate = LocalDate{2026, 12, 13};
    addRule(first);
    addRule(Rule("second.vsq").lastStarted("12"));
    registry.set("RankDone", "0");
    clock.moment = At(2026, 12, 14, 10, 0);
    TMainForm& window = open();
    EXPECT_TRUE(window.LogMemo->toPlainText().startsWith(
        gui::ToQString(window.log().stamp(clock.moment)) +
        " C:\\Sites\\first.vsq: vostrel ended without finishing (its done flag reads busy "
        "and it is not running)"))
        << window.LogMemo->toPlainText().toStdString();
    EXPECT_EQ(window.rules().colour(col::kStatus, 1), kEndedColour);
}

}  // namespace
}  // namespace quorvane::timekeep::test
