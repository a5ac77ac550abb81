#pragma once

#include "timekeep/core/current_rule.h"
#include "timekeep/core/local_time.h"

#include <optional>

namespace quorvane::timekeep {

// A run missed while the computer was off or asleep. Only the most recent
// due day before today counts, and only within one period of the rule's
// kind (a day, a week, a month for Monthly and Day multiple, a year): a
// rule missed for three weeks runs once, not three times.
//
// The most recent day before today on which the rule (kinds Daily to
// Yearly) was due, at a time that exists on that day; nullopt for none.
std::optional<LocalDate> LastDueDayBefore(const CurrentRule& rule, const LocalDate& today);

// That day, when it is later than the rule's last start. A rule without the
// full date of its last start (never started, or started before the dates
// were kept) has none: a rule added today must not run for yesterday.
std::optional<LocalDate> MissedRunDay(const CurrentRule& rule, const LocalDate& today);

}  // namespace quorvane::timekeep
