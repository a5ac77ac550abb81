/*
 * Checks that RunBlocking runs its job off the GUI thread while that thread goes on handling
 * events, and that it returns only after everything the job posted has been delivered, in order.
 * An exception thrown in the job has to come out of the call itself.
 */
#include "gui_common/blocking_call.h"
#include "gui_test_support.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace quorvane::gui {
namespace {

TEST(RunBlocking, TheWindowLivesWhileTheJobRunsOnAnotherThread) {
    test::TestApplication();
    QThread* const gui = QThread::currentThread();
    std::atomic<bool> timerFired{false};
    std::vector<int> posted;
    std::vector<bool> postedOnGui;
    QTimer::singleShot(10, [&] { timerFired = true; });

    RunBlocking([&](BlockingCall& call) {
        EXPECT_NE(QThread::currentThread(), gui);
        // The GUI thread handles its timer while the job is still busy.
        for (int i = 0; i < 500 && !timerFired; ++i) {
            // At most 500 waits of 10 ms, so a GUI thread that stays blocked fails the test after
            // about five seconds instead of hanging it.
            QThread::msleep(10);
        }
        for (int i = 0; i < 100; ++i) {
            call.post([&, i] {
                posted.push_back(i);
                postedOnGui.push_back(QThread::currentThread() == gui);
            });
        }
    });

    EXPECT_TRUE(timerFired);
    ASSERT_EQ(posted.size(), 100u);  // all delivered before the return
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(posted[i], i);
        EXPECT_TRUE(postedOnGui[i]);
    }
}

TEST(RunBlocking, AnExceptionOfTheJobReachesTheCaller) {
    test::TestApplication();
    EXPECT_THROW(RunBlocking([](BlockingCall&) { throw std::runtime_error("lost connection"); }),
                 std::runtime_error);
}

}  // namespace
}  // namespace quorvane::gui
