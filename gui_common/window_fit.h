#pragma once

#include <QSize>

class QWidget;

namespace quorvane::gui {

// The room a window's client area has on its screen: the available area
// less the system's frame and title bar.
QSize ScreenRoom(const QWidget& window);

// A window's designed size is its size at 96 DPI and the default font. It
// opens at least that large, larger where a bigger font or a translation
// needs it, never larger than its screen's room, and centred there.
void FitToScreen(QWidget& window, QSize designed);

}  // namespace quorvane::gui
