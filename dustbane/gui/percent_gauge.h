#pragma once

#include <QColor>
#include <QWidget>

// A horizontal 0 to 100 gauge showing its percentage in the middle; the text
// takes the opposite colour where the bar has passed under it, so it stays
// readable at every value.
namespace quorvane::dustbane {

class PercentGauge : public QWidget {
    Q_OBJECT

public:
    explicit PercentGauge(QWidget* parent = nullptr);

    int value() const { return value_; }
    void setValue(int percent);

    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = 0;
    QColor foreColor_ = Qt::black;
};

}  // namespace quorvane::dustbane
