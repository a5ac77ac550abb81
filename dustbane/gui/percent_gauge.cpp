/*
 * Keeps a percentage and paints it as a bar with the number over it; the setters only store state
 * and schedule the repaint that reads it.
 */
#include "dustbane/gui/percent_gauge.h"

#include <QPainter>
#include <algorithm>

namespace quorvane::dustbane {

PercentGauge::PercentGauge(QWidget* parent) : QWidget(parent) {}

void PercentGauge::setValue(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent != value_) {
        value_ = percent;
        update();  // painted with the next pass of the event loop, never here
    }
}

void PercentGauge::setForeColor(const QColor& color) {
    foreColor_ = color;
    update();
}

void PercentGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const QColor background = Qt::white;
    painter.fillRect(inside, background);
    // Integer division rounds down: an inside width of 302 at 33 percent fills 99 pixels (9966 /
    // 100), and only 100 percent fills it all.
    const QRect filled(inside.left(), inside.top(), inside.width() * value_ / 100, inside.height());
    painter.fillRect(filled, foreColor_);
    painter.setPen(Qt::gray);
    painter.drawRect(frame);

    const QString text = QString::number(value_) + QLatin1Char('%');
    painter.setClipRect(inside);
    painter.setPen(foreColor_);
    painter.drawText(inside, Qt::AlignCenter, text);
    // The same text again, clipped to the bar, so only the part over it turns white.
    painter.setClipRect(filled);
    painter.setPen(background);
    painter.drawText(inside, Qt::AlignCenter, text);
}

}  // namespace quorvane::dustbane
