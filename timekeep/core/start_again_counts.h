#pragma once

#include "timekeep/core/local_time.h"
#include "timekeep/core/rules_table.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/unreadable_file.h"

#include <map>
#include <optional>
#include <string>

namespace quorvane::timekeep {

// How many starts in a row of one rule or server task ended without
// finishing today. Kept in the scheduler's own file beside options.set, so a
// restart the same day goes on counting instead of giving a module that
// always dies its tries again; the count of another day is dropped.
class StartAgainCounts {
public:
    // Kept in memory only until keepIn() names the folder.
    StartAgainCounts() = default;

    // Loads today's counts from the folder and saves every change there. A
    // file that cannot be read is held, and returned: nothing is saved over
    // it this run.
    std::optional<UnreadableFile> keepIn(const SchedulerFiles& files, const LocalDate& today);
    // Drops the counts of an earlier day.
    void startDay(const LocalDate& today);

    int count(const std::string& key) const;
    // One more; returns the new count.
    int add(const std::string& key);
    // The module finished for it, or a fresh start begins a new count.
    void clear(const std::string& key);

private:
    void save() const;

    std::optional<SchedulerFiles> files_;
    LocalDate day_{};
    std::map<std::string, int> counts_;
};

// The count's key of a rule (by its cells, so an edited rule counts afresh)
// and of a server task (by its project).
std::string RuleCountKey(const RulesTable& rules, int row);
std::string TaskCountKey(const std::string& taskPath);

}  // namespace quorvane::timekeep
