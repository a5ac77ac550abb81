#include "timekeep/core/run_hold.h"

#include <system_error>

namespace quorvane::timekeep {

RunHold TakeRunHold(const SchedulerFiles& files) {
    RunHold taken;
    taken.path = files.forSaving().runHold();
    std::error_code error;
    taken.hold = os::HoldFile(taken.path, error);
    if (taken.hold) {
        taken.outcome = RunHold::Outcome::Held;
    } else if (error == std::errc::device_or_resource_busy) {
        taken.outcome = RunHold::Outcome::HeldByAnother;
    } else {
        taken.reason = error.message();
    }
    return taken;
}

}  // namespace quorvane::timekeep
