#pragma once

#include "timekeep/core/local_time.h"
#include "timekeep/core/next_run.h"

#include <QString>
#include <string>

namespace quorvane::timekeep {

// What holds back a rule that is due now; said beside its next run.
struct NextRunHolds {
    bool moduleBusy = false;
    bool paused = false;
};

// "Next run: <date> <time>", or due now, when requested, switched off or
// never, with what holds it back in brackets.
QString NextRunText(const NextRun& next, const NextRunHolds& holds = {});

// The tray's line for the soonest rule: "Next: <project> at <time>", the
// date put in front of the time when it is not today.
QString TrayNextText(const std::string& project, const NextRun& next, const LocalDate& today);

// The user's short date and the time without seconds.
QString ShortDateTime(const LocalDateTime& moment);

}  // namespace quorvane::timekeep
