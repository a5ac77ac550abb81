// The selected rule's last run in the status line and the row's hint, from
// the log and laststart.txt, on the test's clock.
#include "window_fixture.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace quorvane::timekeep::test {
namespace {

using LastRunWindowTest = WindowTest;

QString Day(int day) {
    return QLocale().toString(QDate(2026, 12, day), QLocale::ShortFormat);
}

TEST_F(LastRunWindowTest, TellsWhenTheRuleLastRanAndHowItEnded) {
    Rule ten("a.vsq");
    ten.hour = "10";
    ten.minute = "0";
    addRule(ten);
    Rule late("b.pdq");
    late.hour = "23";
    addRule(late);
    clock.moment = At(2026, 12, 14, 9, 0);
    TMainForm& window = open();
    const auto lastRunOf = [&](int row) {
        form->RulesSgClickCell(row, col::kProject);
        form->StatusTimerTimer();
        EXPECT_TRUE(form->RulesSgGridHint(row, col::kType).endsWith(form->LastRunLbl->text()))
            << "the row's hint says it too";
        return form->LastRunLbl->text();
    };
    EXPECT_EQ(lastRunOf(1), "Last run: never");

    clock.moment = At(2026, 12, 14, 10, 0);
    window.Timer1Timer();
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(lastRunOf(1), "Last run: " + Day(14) + " 10:00");

    registry.set("RankDone", "0");
    *starter.ends.at(0) = 5;
    for (int minute : {1, 2}) {
        clock.moment = At(2026, 12, 14, 10, minute);
        window.Timer1Timer();
    }
    EXPECT_EQ(lastRunOf(1), "Last run: " + Day(14) + " 10:00, ended without finishing");

    window.RulesSgClickCell(2, col::kProject);
    window.RunNowBtnClick();
    clock.moment = At(2026, 12, 14, 10, 3);
    window.Timer1Timer();
    ASSERT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(lastRunOf(2), "Last run: " + Day(14) + " 10:03, started by hand");
    EXPECT_EQ(lastRunOf(1), "Last run: " + Day(14) + " 10:00, ended without finishing");

    // Without the log, laststart.txt still knows the day of a timed start;
    // a start by hand leaves no last start of a timed rule.
    form.reset();
    write("stat.txt", "");
    clock.moment = At(2026, 12, 15, 9, 0);
    open();
    EXPECT_EQ(lastRunOf(1), "Last run: " + Day(14));
    EXPECT_EQ(lastRunOf(2), "Last run: never");
}

}  // namespace
}  // namespace quorvane::timekeep::test
