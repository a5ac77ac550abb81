#pragma once

#include <functional>

namespace quorvane::gui {
class UserDialogs;
}

namespace quorvane::timekeep {

class Clock;
class TMainForm;

// What a scheduler program may put in place of the system's own parts.
struct SchedulerProgramParts {
    // The clock the rules are due by; the system's when none is given.
    const Clock* clock = nullptr;
    // Called with the window once it is made, before it shows, so that a
    // start-up box cannot hold back what it sets up.
    std::function<void(TMainForm&)> beforeShow;
    // The boxes the program shows; the system's when none is given.
    gui::UserDialogs* dialogs = nullptr;
};

// The whole program from the command line to the end of its event loop: the
// window over its own folder, the system's registry, module starts and mail.
// Returns the program's exit code.
int RunScheduler(int argc, char* argv[], const SchedulerProgramParts& parts = {});

}  // namespace quorvane::timekeep
