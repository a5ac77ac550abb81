#include "gui_common/window_fit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quorvane::gui {
namespace {

// The frame is known once the window is on the screen; before that, room
// for a title bar at a large scale.
constexpr QSize kFrameAllowance(16, 40);

const QScreen* ScreenOf(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

QSize ScreenRoom(const QWidget& window) {
    const QScreen* screen = ScreenOf(window);
    if (screen == nullptr) {
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    }
    QSize frame = window.frameGeometry().size() - window.geometry().size();
    frame = frame.expandedTo(kFrameAllowance);
    return screen->availableGeometry().size() - frame;
}

void FitToScreen(QWidget& window, QSize designed) {
    const QSize room = ScreenRoom(window);
    if (QLayout* layout = window.layout()) {
        // Controls shown or hidden since the last pass count now.
        layout->invalidate();
        layout->activate();
    }
    QSize size = designed.expandedTo(window.sizeHint()).boundedTo(room);
    if (window.hasHeightForWidth()) {
        // Wrapped text takes the height its width leaves it.
        size.setHeight(
            std::min(room.height(), std::max(size.height(), window.heightForWidth(size.width()))));
    }
    QSize least = designed.boundedTo(room).expandedTo(window.minimumSizeHint());
    if (window.hasHeightForWidth()) {
        least.setHeight(
            std::max(least.height(), std::min(room.height(), window.heightForWidth(size.width()))));
    }
    window.setMinimumSize(least);
    window.resize(size);
    if (const QScreen* screen = ScreenOf(window)) {
        const QRect available = screen->availableGeometry();
        const QSize frame = room.isValid() ? available.size() - room : QSize();
        window.move(
            available.left() + std::max(0, (available.width() - size.width() - frame.width()) / 2),
            available.top() +
                std::max(0, (available.height() - size.height() - frame.height()) / 2));
    }
}

}  // namespace quorvane::gui
