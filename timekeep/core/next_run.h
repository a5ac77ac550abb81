#pragma once

#include "timekeep/core/current_rule.h"
#include "timekeep/core/local_time.h"

#include <optional>

namespace quorvane::timekeep {

// When a rule will next be started, as the minute tick would decide it with
// every module free and no pause: what the modules and the pause add is
// said beside it, never guessed into the time.
struct NextRun {
    enum class When {
        At,             // `at`: the first minute the tick's due test passes
        WhenRequested,  // an on-demand rule that waits for the user's request
        // An on-demand rule that has run in this run of the program: only
        // the next start of the scheduler makes it pending again.
        AfterRestart,
        SwitchedOff,
        Never,  // no kind, or cells that are never due
    };
    When when = When::Never;
    LocalDateTime at;  // seconds 0
    // The test passes at this very minute: the next tick starts the rule,
    // once its module is free and any pause is over.
    bool dueNow = false;
    // Due now to catch up the run missed on that day.
    std::optional<LocalDate> catchingUp;
    // Due now because the user asked for a run by hand.
    bool byHand = false;
};

struct NextRunSettings {
    bool onDemandRequested = false;
    bool catchUpMissedRuns = false;
};

// `runRequested`: the user asked for the rule to run now (the row's flag).
NextRun NextRunOf(const CurrentRule& rule, bool enabled, bool runRequested,
                  const LocalDateTime& now, const NextRunSettings& settings);

// How many days ahead the search looks for a kind: past the longest gap
// between two of its runs (for a Yearly rule on 29 February, eight years
// across a century year). A rule not due within it is never due, and a
// rule that is never due costs no more than that many day tests.
int NextRunHorizonDays(RuleKind kind);

// The date `days` days after `date` (before, when negative).
LocalDate AddDays(const LocalDate& date, int days);

}  // namespace quorvane::timekeep
