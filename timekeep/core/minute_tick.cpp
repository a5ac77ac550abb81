#include "timekeep/core/minute_tick.h"

#include "timekeep/core/current_rule.h"
#include "timekeep/core/missed_run.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/module_watch.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/core/start_again_counts.h"
#include "timekeep/core/whole_number.h"

#include <array>
#include <exception>
#include <optional>

namespace quorvane::timekeep {
namespace {

using platform::Hive;

template <typename Step>
void Guarded(TickResult& result, Step step) {
    try {
        step();
    } catch (const std::exception& error) {
        result.errors.emplace_back(error.what());
        result.reasons.push_back(ReasonOf(error));
    }
}

// Done flags read during one tick. A flag is read when a rule of its module
// first passes its day test, and once per tick: with a long table of due
// rules waiting for a busy module, reading it for every rule would cost a
// registry read each. A module that ended without finishing counts as free
// when the user allows it, for a rule it has not been given up for; its flag
// stays as it is.
class DoneFlags {
public:
    DoneFlags(platform::Registry& registry, const ModuleWatch* endedCountFree)
        : registry_(registry), endedCountFree_(endedCountFree) {}
    bool free(const ModuleEntry& module, const std::string& countKey) {
        const std::size_t index = static_cast<std::size_t>(&module - ModuleTable().data());
        if (!read_[index]) {
            free_[index] = ReadSuiteInteger(registry_, std::string(module.doneFlag)) != 0;
            read_[index] = true;
        }
        return free_[index] ||
               (endedCountFree_ != nullptr && endedCountFree_->mayStartAgain(module, countKey));
    }

private:
    platform::Registry& registry_;
    const ModuleWatch* endedCountFree_;
    std::array<bool, 4> read_{};
    std::array<bool, 4> free_{};
};

bool Due(const TickEnvironment& env, int row, const CurrentRule& rule, const LocalDateTime& now,
         const TickSettings& settings, DoneFlags& flags, const ModuleEntry& module) {
    return RuleDue(rule, now, settings.onDemandRequested,
                   [&] { return flags.free(module, RuleCountKey(env.rules, row)); });
}

// The start is recorded for the day it stands for: today, or the missed day
// it catches up, so that a caught-up run never takes today's own run. A run
// the user asked for by hand leaves the last start of a timed rule alone, so
// its own run still comes at its time; an on-demand rule's run is its run
// whichever way it came.
void StartRule(TickEnvironment& env, int row, const CurrentRule& rule, const ModuleEntry& module,
               const LocalDateTime& now, const LocalDate& standsFor, const TickSettings& settings,
               bool byHand = false) {
    env.log.add(now, rule.path, " started");
    if (!byHand || rule.kind == RuleKind::OnDemand) {
        env.rules.setText(col::kLastStart, row, std::to_string(standsFor.day));
        env.rules.setLastStartDate(row, standsFor);
    }

    const std::string moduleDir = SuiteDirOf(env.programDir) + module.directory();
    const bool reports = settings.emailReports || settings.saveReportsToDirectory;
    platform::ProgramStart request;
    request.program = moduleDir + module.executable();
    request.arguments = {"-" + rule.path, reports ? "-email" : "-no",
                         settings.serverCheck ? "-serversend" : "-no"};
    request.workingDir = moduleDir;
    // A module that cannot be started is not retried today: the log line and
    // the last-start cell already say it was started.
    platform::StartResult started = env.starter.start(request);
    if (env.watch != nullptr) {
        env.watch->started(module, rule.path, RuleCountKey(env.rules, row),
                           std::move(started.process));
    }
}

// The first enabled rule, in row order, that has a module and passes the
// test; -1 for none.
template <typename Test>
int FirstRule(const TickEnvironment& env, const KindNames& kinds, Test test) {
    const int end = env.rules.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        if (!env.rules.ruleEnabled(row)) {
            continue;
        }
        const ModuleEntry* module = ModuleForProject(env.rules.text(col::kProject, row));
        if (module != nullptr && test(LoadRuleRow(env.rules, row, kinds), *module, row)) {
            return row;
        }
    }
    return -1;
}

// A missed run is due now, as if it were due today; the log says which run
// it stands for, on a line of its own below the usual " started".
void CatchUp(TickEnvironment& env, const CurrentRule& rule, const LocalDate& missed,
             const LocalDateTime& now) {
    LocalDateTime due;
    due.date = missed;
    due.hour = static_cast<int>(ParseWholeNumber(rule.hour).value_or(0));
    due.minute = static_cast<int>(ParseWholeNumber(rule.minute).value_or(0));
    env.log.add(now, rule.path, ": catching up the run due " + env.log.stamp(due));
}

// The first rule asked to run now whose module is free, switched on or
// not: the user asked for it by name. A request for a row whose project has
// no module can never be met and is dropped, with a word in the log.
int StartRequested(TickEnvironment& env, const KindNames& kinds, const LocalDateTime& now,
                   const TickSettings& settings, DoneFlags& flags) {
    const int end = env.rules.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        if (!env.rules.runRequested(row)) {
            continue;
        }
        const ModuleEntry* module = ModuleForProject(env.rules.text(col::kProject, row));
        if (module == nullptr) {
            env.rules.setRunRequested(row, false);
            env.log.add(now, env.rules.text(col::kPath, row),
                        ": not started by hand: no module for this project");
            continue;
        }
        const CurrentRule rule = LoadRuleRow(env.rules, row, kinds);
        if (!flags.free(*module, RuleCountKey(env.rules, row))) {
            continue;
        }
        env.rules.setRunRequested(row, false);
        env.log.add(now, rule.path, ": started by hand");
        // A rule the tick would start now anyway is not started twice: the
        // run by hand stands for its due run, or for the missed one it
        // would catch up.
        std::optional<LocalDate> standsFor;
        if (env.rules.ruleEnabled(row)) {
            if (RuleDue(rule, now, settings.onDemandRequested, [] { return true; })) {
                standsFor = now.date;
            } else if (settings.catchUpMissedRuns) {
                standsFor = MissedRunDay(rule, now.date);
            }
        }
        StartRule(env, row, rule, *module, now, standsFor.value_or(now.date), settings, !standsFor);
        return row;
    }
    return -1;
}

// A run asked for by hand goes first, then rules due today; a missed run
// only when none of them starts.
int ScanAndStart(TickEnvironment& env, const LocalDateTime& now, const TickSettings& settings) {
    const KindNames kinds = KindNames::Load(env.files.types());
    DoneFlags flags(env.registry, settings.restartEndedModules ? env.watch : nullptr);
    if (const int requested = StartRequested(env, kinds, now, settings, flags); requested >= 0) {
        return requested;
    }
    int row = FirstRule(env, kinds,
                        [&](const CurrentRule& rule, const ModuleEntry& module, int candidate) {
                            return Due(env, candidate, rule, now, settings, flags, module);
                        });
    std::optional<LocalDate> missed;
    if (row < 0 && settings.catchUpMissedRuns) {
        row = FirstRule(env, kinds,
                        [&](const CurrentRule& rule, const ModuleEntry& module, int candidate) {
                            missed = MissedRunDay(rule, now.date);
                            return missed && flags.free(module, RuleCountKey(env.rules, candidate));
                        });
    }
    if (row < 0) {
        return -1;
    }
    const CurrentRule rule = LoadRuleRow(env.rules, row, kinds);
    if (missed) {
        CatchUp(env, rule, *missed, now);
    }
    StartRule(env, row, rule, *ModuleForProject(env.rules.text(col::kProject, row)), now,
              missed.value_or(now.date), settings);
    return row;
}

}  // namespace

long long MinutesSinceFinish(long long lastFinished, int nowMinute) {
    return lastFinished <= nowMinute ? nowMinute - lastFinished : nowMinute - lastFinished + 1440;
}

long long ReadSuiteInteger(platform::Registry& registry, const std::string& name) {
    try {
        const auto value = registry.readString(Hive::CurrentUser, kSuiteKey, name);
        const auto number = value ? ParseWholeNumber(*value) : std::nullopt;
        return number.value_or(0);
    } catch (const platform::RegistryError&) {
        // Only a foreign writer stores these values as anything but strings.
        return 0;
    }
}

bool ModuleFree(platform::Registry& registry, const ModuleEntry& module,
                const ModuleWatch* endedCountFree, const std::string& countKey) {
    return ReadSuiteInteger(registry, std::string(module.doneFlag)) != 0 ||
           (endedCountFree != nullptr && endedCountFree->mayStartAgain(module, countKey));
}

bool PauseHolds(platform::Registry& registry, const TickSettings& settings,
                const LocalDateTime& now) {
    if (!settings.pauseEnabled) {
        return false;
    }
    const long long lastFinished = ReadSuiteInteger(registry, kLastFinishedValue);
    return MinutesSinceFinish(lastFinished, now.minuteOfDay()) < settings.pauseMinutes;
}

TickResult RunMinuteTick(TickEnvironment& env, const TickSettings& settings) {
    TickResult result;
    const LocalDateTime now = env.clock.now();
    result.moment = now;

    if (env.watch != nullptr) {
        Guarded(result, [&] {
            env.watch->check(env.registry, env.log, now);
            env.watch->checkLeftBusy(env.registry, env.log, now, env.rules,
                                     SuiteDirOf(env.programDir));
        });
    }
    Guarded(result, [&] {
        env.registry.createKey(Hive::CurrentUser, kSuiteKey);
        result.paused = PauseHolds(env.registry, settings, now);
        if (!result.paused) {
            result.startedRow = ScanAndStart(env, now, settings);
        }
    });
    if (env.deliver) {
        Guarded(result, [&] { env.deliver(now); });
    }
    const auto saves = static_cast<std::ptrdiff_t>(result.errors.size());
    Guarded(result, [&] { SaveLogAndLastDir(env.log, env.lastProjectDir, env.files); });
    if (!env.keepRulesFiles) {
        Guarded(result, [&] { SaveRules(env.rules, env.files); });
    }
    result.saveErrors.assign(result.errors.begin() + saves, result.errors.end());
    return result;
}

}  // namespace quorvane::timekeep
