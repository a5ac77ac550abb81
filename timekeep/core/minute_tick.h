#pragma once

#include "platform/process.h"
#include "platform/registry.h"
#include "shared/reason.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/rules_table.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/scheduler_log.h"

#include <functional>
#include <string>
#include <vector>

namespace quorvane::timekeep {

class ModuleWatch;
struct ModuleEntry;

// The settings the tick reads, taken from the windows' controls at the tick.
struct TickSettings {
    bool pauseEnabled = false;
    long long pauseMinutes = 0;
    bool emailReports = false;
    bool saveReportsToDirectory = false;
    bool serverCheck = false;
    bool onDemandRequested = false;
    // A module that ended without finishing counts as free (ModuleWatch).
    bool restartEndedModules = false;
    // A rule whose last due day passed unstarted runs once now (MissedRunDay).
    bool catchUpMissedRuns = false;
};

// Report delivery, run after the scan on every tick (paused or not) with the
// tick's moment. It reports its own outcome in the log; what it throws is
// added to the tick's errors.
using DeliveryStep = std::function<void(const LocalDateTime& moment)>;

struct TickEnvironment {
    RulesTable& rules;
    SchedulerLog& log;
    const SchedulerFiles& files;
    std::string programDir;  // the module folders lie beside it
    const Clock& clock;
    platform::Registry& registry;
    platform::ProgramStarter& starter;
    DeliveryStep deliver;
    std::string lastProjectDir;
    // The rules files could not be loaded and the table holds nothing of
    // them: the files stay as they are rather than be replaced by it.
    bool keepRulesFiles = false;
    // The modules the scheduler started; none: judged by their flags alone.
    ModuleWatch* watch = nullptr;
};

struct TickResult {
    LocalDateTime moment;
    bool paused = false;
    int startedRow = -1;  // the rule started by this tick, -1 for none
    // Failures met on the way, each ending only its own step: the rules and
    // the log are still saved, and the window re-arms the tick regardless.
    std::vector<std::string> errors;
    // Each error's kind and arguments, in the same order, for the window.
    std::vector<Reason> reasons;
    // Those of errors that came from saving the log and the rules.
    std::vector<std::string> saveErrors;
};

// The minute tick: look at the modules it started; unless paused, start the
// first rule the user asked to run now whose module is free, else the first
// enabled rule that is due and whose module is free (at most one per tick),
// or else the first whose run was missed, when that is asked for; then
// deliver a report, then save the log, the last project folder and the
// rules. Never throws.
TickResult RunMinuteTick(TickEnvironment& env, const TickSettings& settings);

// The module may be started for the rule or task: its done flag reads
// nonzero, or, given the modules the scheduler started (the user's option),
// it ended without finishing and has not been given up for it (`countKey`,
// RuleCountKey or TaskCountKey).
bool ModuleFree(platform::Registry& registry, const ModuleEntry& module,
                const ModuleWatch* endedCountFree, const std::string& countKey);

// The pause between projects holds the tick back at this moment.
bool PauseHolds(platform::Registry& registry, const TickSettings& settings,
                const LocalDateTime& now);

// Minutes since a module last finished, counting across midnight.
long long MinutesSinceFinish(long long lastFinished, int nowMinute);

// A string value holding a decimal integer; missing, not a number, or not a
// string at all reads as 0.
long long ReadSuiteInteger(platform::Registry& registry, const std::string& name);

}  // namespace quorvane::timekeep
