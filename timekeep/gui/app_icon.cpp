/*
 * Paints the clock icon in code at three pixel sizes, so that the desktop can pick a close match.
 */
#include "timekeep/gui/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace quorvane::timekeep {

QIcon SchedulerIcon() {
    QIcon icon;
    for (int size : {16, 32, 64}) {
        QPixmap pixmap(size, size);
        // A new pixmap's pixels are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shapes are laid out on a 32-unit square: at size 16 a unit is 0.5, so the 2.5-unit
        // pen is 1.25 pixels wide.
        const qreal unit = size / 32.0;
        painter.setPen(QPen(QColor(30, 60, 120), 2.5 * unit));
        painter.setBrush(QColor(250, 250, 235));
        painter.drawEllipse(QRectF(2 * unit, 2 * unit, 28 * unit, 28 * unit));
        painter.setPen(QPen(QColor(30, 60, 120), 2.5 * unit, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre(16 * unit, 16 * unit);
        painter.drawLine(centre, QPointF(16 * unit, 7 * unit));
        painter.drawLine(centre, QPointF(23 * unit, 16 * unit));
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quorvane::timekeep
