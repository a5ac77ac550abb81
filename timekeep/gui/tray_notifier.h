#pragma once

#include <QString>

namespace quorvane::timekeep {

// The notification area's balloons. The window shows them on its own tray
// icon unless its environment gives another; tests record them.
class TrayNotifier {
public:
    virtual ~TrayNotifier() = default;
    virtual void showMessage(const QString& title, const QString& message) = 0;
};

}  // namespace quorvane::timekeep
