#pragma once

#include "platform/process.h"
#include "platform/registry.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/scheduler_log.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::timekeep {

// The module processes the scheduler started, followed until they end. A
// module that ends while its done flag still reads busy never finished its
// project (it crashed, or was killed), and that flag would keep every later
// rule of the module waiting. The scheduler says so once in the log, the
// status display marks the project, and, where the user allows it, the
// module counts as free again. The flag itself is the module's: it is never
// written here, and nothing here waits for or stops a module.
class ModuleWatch {
public:
    // A start by the scheduler. Without a process (the system gave none, or
    // the start failed) the module is judged by its flag alone, as one
    // started by hand is.
    void started(const ModuleEntry& module, std::string project,
                 std::unique_ptr<platform::StartedProcess> process);

    // Once a tick. A module found ended with its flag busy gets one more
    // tick, as it may have set the flag just as it ended; is the flag still
    // busy then, the log gets one line. A module whose flag reads free is
    // forgotten.
    void check(platform::Registry& registry, SchedulerLog& log, const LocalDateTime& now);

    bool endedUnfinished(const ModuleEntry& module) const;
    // The Path cells of the projects whose module ended without finishing.
    std::vector<std::string> endedProjects() const;

private:
    enum class State { Running, EndSeen, EndedUnfinished };
    struct Entry {
        std::string moduleName;
        std::string project;
        std::unique_ptr<platform::StartedProcess> process;
        State state = State::Running;
        std::uint32_t exitCode = 0;
    };

    std::array<std::optional<Entry>, 4> entries_;
};

// The log's event for such a module: ": vostrel ended without finishing
// (exit code 3221225477)".
std::string EndedWithoutFinishingEvent(const std::string& moduleName, std::uint32_t exitCode);

}  // namespace quorvane::timekeep
