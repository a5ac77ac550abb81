#include "timekeep/core/module_watch.h"

#include "timekeep/core/minute_tick.h"

namespace quorvane::timekeep {
namespace {

std::size_t IndexOf(const ModuleEntry& module) {
    return static_cast<std::size_t>(&module - ModuleTable().data());
}

}  // namespace

std::string EndedWithoutFinishingEvent(const std::string& moduleName, std::uint32_t exitCode) {
    return ": " + moduleName + " ended without finishing (exit code " + std::to_string(exitCode) +
           ")";
}

void ModuleWatch::started(const ModuleEntry& module, std::string project,
                          std::unique_ptr<platform::StartedProcess> process) {
    std::optional<Entry>& entry = entries_[IndexOf(module)];
    entry.reset();
    if (process) {
        entry = Entry{std::string(module.name), std::move(project), std::move(process)};
    }
}

void ModuleWatch::check(platform::Registry& registry, SchedulerLog& log, const LocalDateTime& now) {
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        std::optional<Entry>& entry = entries_[index];
        if (!entry) {
            continue;
        }
        if (entry->state == State::Running) {
            const auto code = entry->process->exitCode();
            if (!code) {
                continue;
            }
            entry->exitCode = *code;
        }
        const std::string flag(ModuleTable()[index].doneFlag);
        if (ReadSuiteInteger(registry, flag) != 0) {
            entry.reset();
            continue;
        }
        if (entry->state == State::Running) {
            entry->state = State::EndSeen;
        } else if (entry->state == State::EndSeen) {
            entry->state = State::EndedUnfinished;
            log.add(now, entry->project,
                    EndedWithoutFinishingEvent(entry->moduleName, entry->exitCode));
        }
    }
}

bool ModuleWatch::endedUnfinished(const ModuleEntry& module) const {
    const std::optional<Entry>& entry = entries_[IndexOf(module)];
    return entry && entry->state == State::EndedUnfinished;
}

std::vector<std::string> ModuleWatch::endedProjects() const {
    std::vector<std::string> projects;
    for (const std::optional<Entry>& entry : entries_) {
        if (entry && entry->state == State::EndedUnfinished) {
            projects.push_back(entry->project);
        }
    }
    return projects;
}

}  // namespace quorvane::timekeep
