#include "gui_test_support.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace quorvane::test {

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "update_gui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication must not outlive main() into static
    // destruction.
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        // Closing a test's main window must not quit the application: a
        // quit would end every event loop the later tests start.
        made->setQuitOnLastWindowClosed(false);
        return made;
    }();
    return *app;
}

void RecordingDialogs::showMessage(QWidget*, const QString& text) {
    messages << text;
    if (onMessage) {
        onMessage(text);
    }
}

void RecordingDialogs::showError(QWidget*, const QString& text) {
    errors << text;
}

void Soon(std::function<void()> step) {
    QTimer::singleShot(0, std::move(step));
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace quorvane::test
