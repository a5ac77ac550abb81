// The real question box the programs ask through: which button Enter and
// Escape press, and what its check box says.
#include "gui_common/user_dialogs.h"
#include "gui_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quorvane::gui {
namespace {

TEST(SystemDialogsAsk, EnterIsTheFirstButtonAndEscapeAsTheQuestionSays) {
    test::TestApplication();
    const struct {
        const char* what;
        bool escapeSaysNo;
        Qt::Key key;
        bool tick;
        Answer expected;
    } cases[] = {
        {"Enter", true, Qt::Key_Return, false, {true, false}},
        {"Escape saying no", true, Qt::Key_Escape, false, {false, false}},
        {"Escape saying yes", false, Qt::Key_Escape, false, {true, false}},
        {"the box ticked, then Enter", true, Qt::Key_Return, true, {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Question question;
        question.text = QStringLiteral("Go on?");
        question.yes = QStringLiteral("&Go");
        question.no = QStringLiteral("&Stay");
        question.checkBox = QStringLiteral("&Remember");
        question.escapeSaysNo = c.escapeSaysNo;
        bool answered = false;
        QTimer poll;
        // The call to ask blocks until the box closes, so the key press has to come from a timer
        // that fires inside the box's own event loop.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Early ticks may find no box yet and simply wait for the next one. Once a key is
            // sent, later ticks must not press it again.
            if (box == nullptr || answered) {
                return;
            }
            answered = true;
            if (c.tick) {
                // The tick comes first, because the key press closes the box.
                box->checkBox()->setChecked(true);
            }
            // The key goes to the box and not to a button, so the box's own default and escape
            // buttons decide the answer.
            QTest::keyClick(box, c.key);
        });
        poll.start(10);
        const Answer answer = SystemDialogs().ask(nullptr, question);
        // Shows that the answer came from the key press and not from a call that returned without
        // a box.
        EXPECT_TRUE(answered);
        EXPECT_EQ(answer.yes, c.expected.yes);
        EXPECT_EQ(answer.checked, c.expected.checked);
    }
}

}  // namespace
}  // namespace quorvane::gui
