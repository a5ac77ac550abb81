#pragma once

#include <QApplication>

namespace quorvane::gui {

// The application object of every program: an exception that no handler
// caught is shown with its text in an error box, and the program goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quorvane::gui
