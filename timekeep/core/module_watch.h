#pragma once

#include "platform/process.h"
#include "platform/registry.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/rules_table.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/scheduler_log.h"
#include "timekeep/core/start_again_counts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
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
    // Whether a process runs from a program file; nullopt: cannot tell.
    using ProgramQuery = std::function<std::optional<bool>(const std::string& program)>;

    // Starts again for one rule or server task, after a start of it that
    // ended without finishing; then the module is not started again for it.
    static constexpr int kStartsAgain = 3;

    ModuleWatch();  // asks the system
    explicit ModuleWatch(ProgramQuery running) : running_(std::move(running)) {}

    // Keeps the counts of starts that ended without finishing in the
    // folder, so a restart the same day goes on with them.
    // A file that cannot be read is held and returned (StartAgainCounts).
    std::optional<UnreadableFile> keepCountsIn(const SchedulerFiles& files, const LocalDate& today);

    // A start by the scheduler, of a rule or task (`countKey`, see
    // RuleCountKey and TaskCountKey) for the project. Without a process (the
    // system gave none, or the start failed) the module is judged by its
    // flag alone, as one started by hand is.
    void started(const ModuleEntry& module, std::string project, std::string countKey,
                 std::unique_ptr<platform::StartedProcess> process);

    // Once a tick. A module found ended with its flag busy gets one more
    // tick, as it may have set the flag just as it ended; is the flag still
    // busy then, the log gets one line. A module whose flag reads free is
    // forgotten.
    void check(platform::Registry& registry, SchedulerLog& log, const LocalDateTime& now);

    // At start and once a tick, after check(). A module left busy by a crash
    // or a restart of the computer, with no process of ours to follow: its
    // flag is there and reads busy while nothing runs from its program file
    // in the suite folder. It is told and marked as one that ended without
    // finishing, against the project it was last started for (by the log,
    // else by the rules' last starts). A module that runs again, started by
    // hand, is judged by its flag once more.
    void checkLeftBusy(platform::Registry& registry, SchedulerLog& log, const LocalDateTime& now,
                       const RulesTable& rules, const std::string& suiteDir);

    bool endedUnfinished(const ModuleEntry& module) const;
    // Ended without finishing and not given up for this rule or task: its
    // starts of it have not ended so kStartsAgain + 1 times in a row today.
    bool mayStartAgain(const ModuleEntry& module, const std::string& countKey) const;
    // The Path cells of the projects whose module ended without finishing.
    std::vector<std::string> endedProjects() const;
    // The Path cells of the projects whose starts in this run have ended
    // without finishing one after another since one last finished, with how
    // many (the most of its rules and tasks); more than kStartsAgain: given
    // up.
    std::map<std::string, int> unfinishedInARow() const;

private:
    enum class State { Running, EndSeen, EndedUnfinished };
    struct Entry {
        std::string moduleName;
        std::string project;
        std::string countKey;
        std::unique_ptr<platform::StartedProcess> process;
        State state = State::Running;
        std::uint32_t exitCode = 0;
        int signal = 0;
    };

    void endedWithoutFinishing(Entry& entry, SchedulerLog& log, const LocalDateTime& now);

    ProgramQuery running_;
    std::array<std::optional<Entry>, 4> entries_;
    // Per rule or task: its starts that ended without finishing, one after
    // another.
    StartAgainCounts unfinishedInARow_;
    // The project each counted rule or task was started for in this run.
    std::map<std::string, std::string> projectOfCount_;
};

// The log's event for such a module: ": vostrel ended without finishing
// (exit code 3221225477)", or "(killed by signal 9)" for a POSIX signal.
std::string EndedWithoutFinishingEvent(const std::string& moduleName, std::uint32_t exitCode,
                                       int signal = 0);

}  // namespace quorvane::timekeep
