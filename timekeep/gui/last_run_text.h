#pragma once

#include "timekeep/core/last_run.h"

#include <QString>

namespace quorvane::timekeep {

// "Last run: 14.12.2026 10:00, ended without finishing", "..., started by
// hand", or "Last run: never".
QString LastRunText(const LastRun& run);

}  // namespace quorvane::timekeep
