#pragma once

#include "shared/line_list.h"
#include "timekeep/core/local_time.h"

#include <optional>
#include <string>

namespace quorvane::timekeep {

// A rule's last run as the log and laststart.txt tell it; no file keeps
// more. The log's line of the start gives its moment and what followed it.
struct LastRun {
    // The start's time stamp as the log wrote it, without its seconds
    // ("14.12.2026 10:00"); empty when the log holds no start of the rule.
    std::string stamp;
    // The day laststart.txt gives, for a start the log no longer holds.
    std::optional<LocalDate> day;
    bool byHand = false;
    bool endedUnfinished = false;
    bool givenUp = false;  // "start again" gave up on it afterwards

    bool never() const { return stamp.empty() && !day; }
};

// The newest start of the project with this Path cell in the log (newest
// line first), and the log's lines about it since.
LastRun LastRunOf(const LineList& log, const std::string& path,
                  const std::optional<LocalDate>& lastStartDay);

}  // namespace quorvane::timekeep
