/*
 * Arms a one-shot timer that grabs the window once the event loop has run for the delay, then ends
 * that loop with exit code 0.
 */
#include "gui_common/screenshot.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace quorvane::gui {

void ScheduleScreenshot(QWidget& window) {
    const QString file = qEnvironmentVariable("QUORVANE_SCREENSHOT");
    if (file.isEmpty()) {
        return;
    }
    bool valid = false;
    int delay = qEnvironmentVariableIntValue("QUORVANE_SCREENSHOT_DELAY_MS", &valid);
    if (!valid) {
        delay = 2000;
    }
    // With the window as context object, the timer's call is dropped if the window is destroyed
    // first, so the captured reference cannot dangle.
    QTimer::singleShot(delay, &window, [&window, file] {
        window.grab().save(file);
        QCoreApplication::exit(0);
    });
}

}  // namespace quorvane::gui
