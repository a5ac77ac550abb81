#include "dustbane/gui/percent_gauge.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>
#include <mutex>

namespace quorvane::dustbane {
namespace {

// A screen reader hears the gauge as a progress bar and its value.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(PercentGauge* gauge)
        : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return QString::number(gauge()->value()) + QLatin1Char('%');
        }
        return QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override { return gauge()->value(); }
    void setCurrentValue(const QVariant&) override {}  // the sweep moves it, not the user
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    PercentGauge* gauge() const { return static_cast<PercentGauge*>(widget()); }
};

QAccessibleInterface* GaugeFactory(const QString& key, QObject* object) {
    if (key != QLatin1String(PercentGauge::staticMetaObject.className())) {
        return nullptr;
    }
    auto* gauge = qobject_cast<PercentGauge*>(object);
    return gauge != nullptr ? new GaugeAccessible(gauge) : nullptr;
}

}  // namespace

PercentGauge::PercentGauge(QWidget* parent) : QWidget(parent) {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(GaugeFactory); });
}

void PercentGauge::setValue(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent != value_) {
        value_ = percent;
        update();  // painted with the next pass of the event loop, never here
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(this, value_);
            QAccessible::updateAccessibility(&event);
        }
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
