// Closing the scheduler: the close box asks while rules would stop; the
// program's own ways out do not.
#include "window_fixture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

namespace quorvane::timekeep::test {
namespace {

using CloseQuestionTest = WindowTest;

TEST_F(CloseQuestionTest, TheCloseBoxAsksWhileEnabledRulesWouldStop) {
    const struct {
        const char* what;
        bool enabled;     // the rules' switches
        bool byCloseBox;  // else by the tray menu's Exit
        bool answerKeep;
        bool asked;
        bool closed;
    } cases[] = {
        {"close box, Keep running", true, true, true, true, false},
        {"close box, Exit", true, true, false, true, true},
        {"close box, no rule enabled", false, true, true, false, true},
        {"Exit in the tray menu", true, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rules = RulesTable();
        Rule first("a.vsq");
        Rule second("b.vsq");
        Rule off("c.vsq");
        off.disabled();
        if (!c.enabled) {
            first.disabled();
            second.disabled();
        }
        for (const Rule& rule : {first, second, off}) {
            addRule(rule);
        }
        std::filesystem::remove(files.path("stat.txt"));
        dialogs.questions.clear();
        dialogs.answers = {gui::Answer{c.answerKeep, false}};
        TMainForm& window = open({}, true);
        if (c.byCloseBox) {
            // From the window system, as the close box and Alt+F4 come.
            QCloseEvent close;
            QSpontaneKeyEvent::setSpontaneous(&close);
            QCoreApplication::sendEvent(window.windowHandle(), &close);
        } else {
            window.Exit1->trigger();
        }
        QCoreApplication::processEvents();

        ASSERT_EQ(dialogs.questions.size(), c.asked ? 1 : 0);
        if (c.asked) {
            const gui::Question& question = dialogs.questions.front();
            EXPECT_EQ(question.text,
                      "The schedule stops until the scheduler is started again: 2 rules will not "
                      "run. Keep it running in the notification area?");
            EXPECT_EQ(question.yes, "&Keep running");
            EXPECT_EQ(question.no, "E&xit");
            EXPECT_FALSE(question.escapeSaysNo);  // Escape keeps it running too
        }
        EXPECT_EQ(window.isVisible(), false);
        EXPECT_EQ(window.Tray->isVisible(), !c.closed);  // kept in the tray
        // Closing saves the log as ever; keeping it running saves nothing yet.
        EXPECT_EQ(std::filesystem::exists(files.path("stat.txt")), c.closed);
        form.reset();
    }
}

}  // namespace
}  // namespace quorvane::timekeep::test
