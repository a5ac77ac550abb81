// What a screen reader hears: every window's accessibility tree, and the
// states the windows show in colour or markup.
#include "readable_checks.h"

#include "dustbane/gui/main_form.h"
#include "dustbane/gui/percent_gauge.h"
#include "gui_common/accessibility.h"
#include "gui_common/user_dialogs.h"
#include "support/test_support.h"
#include "timekeep/core/rule_status.h"
#include "timekeep/gui/settingsfrm.h"
#include "update/core/update_session.h"
#include "update/gui/Copyfrm.h"
#include "update/gui/Updatefrm.h"
#include "updater_fixture.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

// Reports all the nameless controls of a window in one failure, with the window's title and the
// language and font in use, and lets the test go on to its next window.
void ExpectNamed(QWidget& window, const Interface& interface) {
    const QStringList missed = UnnamedControls(window);
    EXPECT_TRUE(missed.isEmpty()) << window.windowTitle().toStdString() << ", "
                                  << interface.name().toStdString() << ":\n"
                                  << missed.join('\n').toStdString();
}

// Reads a cell as a screen reader would, through the accessibility tree and not the model. Where
// the table or the cell is missing it returns a marker in angle brackets, so the comparison fails
// with a readable reason instead of following a null pointer.
QString CellName(QWidget& view, int row, int column) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    if (table == nullptr || table->tableInterface() == nullptr) {
        return QStringLiteral("<no table>");
    }
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
    return cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

// A single ampersand marks an access key and is dropped, a doubled one stands for a real
// ampersand, and runs of spaces shrink to one. A caption of nothing but the mark becomes empty.
TEST(SpokenCaption, DropsAccessKeysAndPadding) {
    const struct {
        const char* caption;
        const char* spoken;
    } cases[] = {
        {"     &Add        ", "Add"},
        {"Save && close", "Save & close"},
        {"Continue  >>", "Continue >>"},
        {"&", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gui::SpokenCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.spoken))
            << c.caption;
    }
}

using SchedulerAccessible = timekeep::test::WindowTest;

TEST_F(SchedulerAccessible, EveryControlOfTheWindowAndTheSettingsIsNamed) {
    addRule(timekeep::test::Rule("a.vsq"));
    for (const Interface& interface : {kInterfaces[0], kInterfaces[1]}) {
        // In place before the window is opened, so the window is built with this language and
        // font.
        const InterfaceScope scope(interface, QStringLiteral("timekeep"));
        timekeep::TMainForm& window = open();
        ExpectNamed(window, interface);
        window.Timeschedulersettings1Click();
        ExpectNamed(*window.settingsForm(), interface);
        window.settingsForm()->hide();
        // The form belongs to the fixture and would outlive the loop's body. It is let go here,
        // while the scope still stands, and the next round opens a fresh window.
        form.reset();
    }
}

TEST_F(SchedulerAccessible, EachRuleStatusIsSaidInWords) {
    using timekeep::RuleKind;
    using timekeep::test::Rule;
    Rule started("started.vsq");
    // The date is a Monday, 14 December 2026, which is the fixture's today, so this rule counts as
    // already started.
    started.lastStarted("14").lastStartDate = timekeep::LocalDate{2026, 12, 14};
    Rule notToday("tuesday.vsq", RuleKind::Weekly);
    notToday.dayOfWeek = "Tuesday";  // the clock says Monday
    // The order of adding gives the order of the rows, and the list of expected words below
    // follows it.
    addRule(started);
    addRule(Rule("waiting.vsq"));
    addRule(Rule("off.vsq").disabled());
    addRule(notToday);
    addRule(Rule("ended.vsq"));
    timekeep::TMainForm& window = open();
    // Rows are counted from 1 here and from 0 in the view, so 5 is the fifth rule, "ended.vsq",
    // checked below as row 4. Its state is set through the colour alone, and the words have to
    // follow from that.
    window.rules().setColour(timekeep::col::kStatus, 5, timekeep::kEndedColour);
    const char* const said[] = {"started", "waiting", "switched off", "not due today",
                                "ended without finishing"};
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(CellName(*window.RulesSg, row, timekeep::col::kStatus), said[row]) << row;
        // The hint says it too, for those who cannot tell the colours apart.
        const QModelIndex status = window.RulesSg->model()->index(row, timekeep::col::kStatus);
        // Only the beginning is compared, so the hint may say more after the status.
        EXPECT_TRUE(status.data(Qt::ToolTipRole).toString().startsWith(said[row])) << row;
    }
    EXPECT_EQ(CellName(*window.RulesSg, 0, timekeep::col::kProject), "started.vsq");
}

TEST(UpdaterAccessible, WindowDialogListAndGaugeAreHeard) {
    UpdaterFixture env;
    // Both files are in place before the session and the window are made, so the list has
    // something to show.
    WriteBytes(env.shared() / "lastupd.dat", "data#12 May 2026\r\n");
    WriteBytes(env.shared() / "newupd.dat",
               "id\r\nx\r\ny\r\ncritical#01.05.2026#install by hand\r\n");
    for (const Interface& interface : {kInterfaces[0], kInterfaces[1]}) {
        const InterfaceScope scope(interface, QStringLiteral("update"));
        update::UpdateSession session;
        SilentDialogs dialogs;
        update::TUpdateForm window(session, dialogs);
        window.show();
        ExpectNamed(window, interface);
        // Made after the main window, which is its parent, and so destroyed before it at the end
        // of each round.
        update::TCopyForm copy(session, dialogs, &window);
        copy.show();
        ExpectNamed(copy, interface);
        // The list is reached by Tab, and a marked-up type is read as a word.
        EXPECT_TRUE(window.UpdateSg->focusPolicy() & Qt::TabFocus);
        // The row comes from the last line of newupd.dat, split at its # signs: the first part is
        // the type in column 0, the third the text in column 2.
        EXPECT_EQ(CellName(*window.UpdateSg, 0, 0), "critical");
        EXPECT_EQ(CellName(*window.UpdateSg, 0, 2), "install by hand");
    }
}

TEST(CleanerAccessible, WindowAndGaugeAreHeard) {
    for (const Interface& interface : {kInterfaces[0], kInterfaces[1]}) {
        const InterfaceScope scope(interface, QStringLiteral("dustbane"));
        SilentDialogs dialogs;
        dustbane::TMainForm window(dialogs);
        window.show();
        ExpectNamed(window, interface);
        window.ProgressBar->setValue(40);
        QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(window.ProgressBar);
        // Fatal checks, since the lines below follow these pointers.
        ASSERT_NE(gauge, nullptr);
        ASSERT_NE(gauge->valueInterface(), nullptr);
        // The value is offered twice, as the number 40 and as the text "40%", and both are checked
        // because a reader may use either.
        EXPECT_EQ(gauge->valueInterface()->currentValue().toInt(), 40);
        EXPECT_EQ(gauge->text(QAccessible::Value), "40%");
    }
}

}  // namespace
}  // namespace quorvane::test
