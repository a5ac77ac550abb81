#pragma once

#include <QWidget>

class QToolButton;

namespace quorvane::timekeep {

// A pair of arrows that step a number within a range, with no text of its
// own: the edit beside it keeps whatever was typed, in range or not.
class UpDown : public QWidget {
    Q_OBJECT

public:
    explicit UpDown(QWidget* parent = nullptr);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void stepped(int delta);

private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace quorvane::timekeep
