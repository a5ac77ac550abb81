// Every window and dialog, in both languages and with a large font, at the
// scale this run has (QT_SCALE_FACTOR): no text of a control is cut and no
// window reaches past its screen.
#include "readable_checks.h"

#include "dustbane/gui/main_form.h"
#include "gui_common/user_dialogs.h"
#include "suite_fixture.h"
#include "support/test_support.h"
#include "timekeep/gui/settingsfrm.h"
#include "update/core/update_session.h"
#include "update/gui/Copyfrm.h"
#include "update/gui/Updatefrm.h"
#include "updater_fixture.h"
#include "window_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace quorvane::test {
namespace {

// Both checks are expectations, not assertions: a window with cut text is still measured against
// its screen, and the caller's loop goes on to the next interface. The interface's name in the
// message tells which pass failed.
void ExpectReadable(const QWidget& window, const Interface& interface) {
    // Showing a window leaves layout events in the queue. They must run first, or the sizes
    // measured below would not be the final ones.
    QCoreApplication::processEvents();
    const QStringList cut = CutTexts(window);
    EXPECT_TRUE(cut.isEmpty()) << window.windowTitle().toStdString() << ", "
                               << interface.name().toStdString() << ":\n"
                               << cut.join('\n').toStdString();
    const QString outside = OffScreen(window);

    EXPECT_TRUE(outside.isEmpty())
        << interface.name().toStdString() << ": " << outside.toStdString();
}

void ExpectWhole(const QStringList& cutCells, const Interface& interface) {
    EXPECT_TRUE(cutCells.isEmpty()) << interface.name().toStdString() << ":\n"
                                    << cutCells.join('\n').toStdString();
}

class SchedulerReadable : public timekeep::test::WindowTest {};

TEST_F(SchedulerReadable, MainWindowAndSettingsDialog) {
    using timekeep::RuleKind;
    using timekeep::test::Rule;
    // One row for each listed kind, so the type column is measured with six different texts
    // instead of one.
    for (const RuleKind kind : {RuleKind::Daily, RuleKind::Weekly, RuleKind::Monthly,
                                RuleKind::DayMultiple, RuleKind::Yearly, RuleKind::OnDemand}) {
        addRule(Rule("a project with a long name.vsq", kind).onDay("28", "September"));
    }
    for (const Interface& interface : kInterfaces) {
        // Must come before the window: only windows made while the scope lives get its language
        // and font.
        const InterfaceScope scope(interface, QStringLiteral("timekeep"));
        timekeep::TMainForm& window = open();
        ExpectReadable(window, interface);
        window.SgTimerTimer();  // the column fit, as the window's timer runs it
        ExpectWhole(CutCells(*window.RulesSg, {timekeep::col::kType, timekeep::col::kDayOfWeek,
                                               timekeep::col::kMonth}),
                    interface);
        // The handler is called directly and the dialog is used on the next line, so it must exist
        // by the time the call returns.
        window.Timeschedulersettings1Click();
        ExpectReadable(*window.settingsForm(), interface);
        window.settingsForm()->hide();
        // Destroys the window while the scope still lives, so the next pass opens a new one under
        // its own interface. The reference `window` must not be used after this.
        form.reset();
    }
}

TEST(UpdaterReadable, MainWindowAndCompletionDialog) {
    UpdaterFixture env;
    WriteBytes(env.shared() / "lastupd.dat", "data#12 May 2026\r\n");
    // The second entry's description is long enough to wrap, so its cell is judged by the height
    // of its row.
    WriteBytes(env.shared() / "newupd.dat",
               "id\r\nx\r\ny\r\ncritical#01.05.2026#install by hand\r\n"
               "NEW VERSION#02.05.2026#a new version of the suite with a long description that "
               "wraps in its cell\r\nbase#03.05.2026#the usual data\r\n");
    for (const Interface& interface : kInterfaces) {
        const InterfaceScope scope(interface, QStringLiteral("update"));
        // The session and the dialogs are declared before both forms that receive them, and so are
        // destroyed after them.
        update::UpdateSession session;
        SilentDialogs dialogs;
        update::TUpdateForm window(session, dialogs);
        window.show();
        ExpectReadable(window, interface);
        ExpectWhole(CutCells(*window.UpdateSg, {0, 1, 2}), interface);
        update::TCopyForm copy(session, dialogs, &window);
        copy.show();
        ExpectReadable(copy, interface);
    }
}

TEST(CleanerReadable, WindowAndItsPreview) {
    SuiteFixture suite;
    // Gives the preview a file to list.
    suite.AddFile("vostrel/tempxls/a report of some length.xls", 5000);
    const CurrentDirGuard cwd(suite.cleaner());
    for (const Interface& interface : kInterfaces) {
        const InterfaceScope scope(interface, QStringLiteral("dustbane"));
        SilentDialogs dialogs;
        dustbane::TMainForm window(dialogs);
        window.show();
        ExpectReadable(window, interface);
        window.PreviewBtn->click();
        // An assertion, because with the preview hidden the check below would only repeat the one
        // above.
        ASSERT_TRUE(window.PreviewLv->isVisible());
        ExpectReadable(window, interface);
    }
}

}  // namespace
}  // namespace quorvane::test

int main(int argc, char** argv) {
    // Qt reads this variable while QApplication is constructed, so it is set before that. A
    // platform chosen by the caller is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Each pass closes its windows; without this, the last one to close would ask the application
    // to quit between passes.
    app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
