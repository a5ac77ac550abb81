#pragma once

#include <QIcon>

namespace quorvane::timekeep {

// The scheduler's clock face, drawn so that no image file has to ship with it.
QIcon SchedulerIcon();

}  // namespace quorvane::timekeep
