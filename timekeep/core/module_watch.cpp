/*
 * Tells modules that finished their project from those that ended with their done flag still busy,
 * so that the tick may start the latter again. There is at most one entry per module: started()
 * fills it, and each check() moves it on from running to end seen to ended unfinished, or drops it
 * once the flag reads nonzero. checkLeftBusy() comes after check() in a tick and finds modules
 * left busy that have no entry here. Unfinished ends are counted per rule, and mayStartAgain()
 * weighs that count together with the entry's state.
 */
#include "timekeep/core/module_watch.h"

#include "platform/running_program.h"
#include "timekeep/core/minute_tick.h"
#include "timekeep/core/whole_number.h"

#include <algorithm>

namespace quorvane::timekeep {
namespace {

// The module must be a reference into ModuleTable() itself: the index comes from its address, so a
// copy of an entry would give a meaningless one.
std::size_t IndexOf(const ModuleEntry& module) {
    return static_cast<std::size_t>(&module - ModuleTable().data());
}

// A flag the module has never written means a module never run here, not
// one left busy: only a flag that is there and reads 0 counts.
bool FlagLeftBusy(platform::Registry& registry, const ModuleEntry& module) {
    try {
        const auto value = registry.readString(platform::Hive::CurrentUser, kSuiteKey,
                                               std::string(module.doneFlag));
        // Text that is not a number reads as 0 and so counts as busy, as it does in
        // ReadSuiteInteger; only a missing value is told apart here.
        return value && ParseWholeNumber(*value).value_or(0) == 0;
    } catch (const platform::RegistryError&) {
        return false;
    }
}

std::string ProgramOf(const ModuleEntry& module, const std::string& suiteDir) {
    return suiteDir + module.directory() + module.executable();
}

struct LastStart {
    std::string project;
    std::string countKey;
};

// The rule the module was last started for: the newest " started" line of
// one of its rules in the log, else the rule of the module started last (the
// first in row order on the same day); else none.
LastStart LastStartOf(const ModuleEntry& module, const RulesTable& rules, const SchedulerLog& log) {
    LastStart byLog;
    std::size_t newest = log.lines().size();
    LastStart byDate;
    std::optional<LocalDate> latest;
    const int end = rules.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        const std::string& path = rules.text(col::kPath, row);
        if (path.empty() || ModuleForProject(rules.text(col::kProject, row)) != &module) {
            continue;
        }
        const std::string line = " " + path + " started";
        for (std::size_t i = 0; i < newest; ++i) {
            if (log.lines()[i].ends_with(line)) {
                newest = i;
                byLog = {path, RuleCountKey(rules, row)};
                break;
            }
        }
        const auto date = rules.lastStartDate(row);
        if (date && (!latest || *latest < *date)) {
            latest = date;
            byDate = {path, RuleCountKey(rules, row)};
        }
    }
    return byLog.project.empty() ? byDate : byLog;
}

}  // namespace

std::string EndedWithoutFinishingEvent(const std::string& moduleName, std::uint32_t exitCode,
                                       int signal) {
    const std::string how = signal != 0 ? "killed by signal " + std::to_string(signal)
                                        : "exit code " + std::to_string(exitCode);
    return ": " + moduleName + " ended without finishing (" + how + ")";
}

ModuleWatch::ModuleWatch() : running_(platform::ProgramFileRunning) {}

std::optional<UnreadableFile> ModuleWatch::keepCountsIn(const SchedulerFiles& files,
                                                        const LocalDate& today) {
    return unfinishedInARow_.keepIn(files, today);
}

void ModuleWatch::started(const ModuleEntry& module, std::string project, std::string countKey,
                          std::unique_ptr<platform::StartedProcess> process) {
    std::optional<Entry>& entry = entries_[IndexOf(module)];
    // Both strings are copied or used here before they are moved into the entry below.
    projectOfCount_[countKey] = project;
    // A start that is not a start again begins a new count for its rule.
    if (!entry || entry->state != State::EndedUnfinished) {
        unfinishedInARow_.clear(countKey);
    }
    // The old entry goes even when there is no process to follow; the module is then judged by its
    // flag in checkLeftBusy().
    entry.reset();
    if (process) {
        entry = Entry{std::string(module.name), std::move(project), std::move(countKey),
                      std::move(process)};
    }
}

std::map<std::string, int> ModuleWatch::unfinishedInARow() const {
    std::map<std::string, int> byProject;
    for (const auto& [countKey, project] : projectOfCount_) {
        // Several count keys can share one project; the highest count is shown, so 1 and 3 give 3.
        int& times = byProject[project];
        times = std::max(times, unfinishedInARow_.count(countKey));
    }
    return byProject;
}

void ModuleWatch::endedWithoutFinishing(Entry& entry, SchedulerLog& log, const LocalDateTime& now) {
    entry.state = State::EndedUnfinished;
    log.add(now, entry.project,
            EndedWithoutFinishingEvent(entry.moduleName, entry.exitCode, entry.signal));
    unfinishedInARow_.startDay(now.date);
    const int times = unfinishedInARow_.add(entry.countKey);
    // Equality, not "at least", writes this line once in a row of failures. It is the first count
    // at which mayStartAgain() refuses the rule.
    if (times == kStartsAgain + 1) {
        log.add(now, entry.project,
                ": given up: " + entry.moduleName + " ended without finishing " +
                    std::to_string(times) + " times in a row and is not started again for it");
    }
}

void ModuleWatch::check(platform::Registry& registry, SchedulerLog& log, const LocalDateTime& now) {
    unfinishedInARow_.startDay(now.date);
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        std::optional<Entry>& entry = entries_[index];
        if (!entry) {
            continue;
        }
        // Only a running entry asks its process. Entries made by checkLeftBusy() have none, but
        // they begin as ended unfinished and never get here.
        if (entry->state == State::Running) {
            const auto code = entry->process->exitCode();
            if (!code) {
                continue;
            }
            entry->exitCode = *code;
            entry->signal = entry->process->endingSignal();
        }
        const std::string flag(ModuleTable()[index].doneFlag);
        if (ReadSuiteInteger(registry, flag) != 0) {
            // Its project finished, unless the module had already ended
            // without finishing it and has since run for someone else.
            if (entry->state != State::EndedUnfinished) {
                unfinishedInARow_.clear(entry->countKey);
            }
            entry.reset();
            continue;
        }
        // An end seen with a busy flag is judged only at the next check: seen at 10:02, it is
        // logged at 10:03 if the flag still reads 0, and counts as finished if the flag has turned
        // nonzero by then.
        if (entry->state == State::Running) {
            entry->state = State::EndSeen;
        } else if (entry->state == State::EndSeen) {
            endedWithoutFinishing(*entry, log, now);
        }
    }
}

void ModuleWatch::checkLeftBusy(platform::Registry& registry, SchedulerLog& log,
                                const LocalDateTime& now, const RulesTable& rules,
                                const std::string& suiteDir) {
    unfinishedInARow_.startDay(now.date);
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        std::optional<Entry>& entry = entries_[index];
        if (entry && entry->state != State::EndedUnfinished) {
            continue;  // ours, still followed by its process
        }
        const ModuleEntry& module = ModuleTable()[index];
        // The flag is read first, so the system is asked about running programs only for a module
        // that looks busy or has ended unfinished.
        if (!entry && !FlagLeftBusy(registry, module)) {
            continue;
        }
        // Whatever the system cannot tell counts as running: busy by its flag.
        const bool running = running_(ProgramOf(module, suiteDir)).value_or(true);
        if (entry) {
            if (running) {
                // Without the entry the module no longer counts as free, so no rule is started on
                // top of the running program. If it ends with the flag still at 0, a later call
                // finds it again.
                entry.reset();  // started again by hand
            }
            continue;
        }
        if (running) {
            continue;
        }
        LastStart last = LastStartOf(module, rules, log);
        // Taken before the project is moved into the entry; with no rule to name, the log line
        // names the program.
        const std::string subject =
            last.project.empty() ? ProgramOf(module, suiteDir) : last.project;
        // No unfinished end is added to the rule's count here, but the state makes the next
        // started() keep the count it has.
        entry = Entry{std::string(module.name), std::move(last.project), std::move(last.countKey),
                      nullptr, State::EndedUnfinished};
        log.add(now, subject,
                ": " + entry->moduleName +
                    " ended without finishing (its done flag reads busy and it is not running)");
    }
}

bool ModuleWatch::endedUnfinished(const ModuleEntry& module) const {
    const std::optional<Entry>& entry = entries_[IndexOf(module)];
    return entry && entry->state == State::EndedUnfinished;
}

bool ModuleWatch::mayStartAgain(const ModuleEntry& module, const std::string& countKey) const {
    // The count belongs to the rule, not the module: a module given up for one rule can still be
    // started for another.
    return endedUnfinished(module) && unfinishedInARow_.count(countKey) <= kStartsAgain;
}

std::vector<std::string> ModuleWatch::endedProjects() const {
    std::vector<std::string> projects;
    for (const std::optional<Entry>& entry : entries_) {
        // An entry from checkLeftBusy() has no project when no rule could be matched to the
        // module.
        if (entry && entry->state == State::EndedUnfinished && !entry->project.empty()) {
            projects.push_back(entry->project);
        }
    }
    return projects;
}

}  // namespace quorvane::timekeep
