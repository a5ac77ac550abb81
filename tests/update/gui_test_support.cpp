#include "gui_test_support.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace quorvane::test {

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "update_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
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
