#pragma once

#include "timekeep/core/local_time.h"

#include <memory>

namespace quorvane::timekeep {

class TMainForm;

// A test hook for the crash test only, off unless the test sets
// QUORVANE_TEST_HOOK_TICK_MS=<n>. Then the scheduler's clock moves one day
// every n ms and the minute tick runs every n ms, and before each tick the
// hook flips the second rule's box and the last project folder as a user
// would, so that every tick replaces rules.sg, check.txt, laststart.txt,
// rulestate.txt, stat.txt and settings.set.
class DrillHook {
public:
    // None when the variable is unset or not a positive number.
    static std::unique_ptr<DrillHook> FromEnvironment();

    const Clock& clock() const { return *clock_; }
    // Drives the window's tick; the window must outlive the hook's timer,
    // which the window owns.
    void attach(TMainForm& window);

private:
    explicit DrillHook(int tickMs);

    int tickMs_;
    std::unique_ptr<Clock> clock_;
};

}  // namespace quorvane::timekeep
