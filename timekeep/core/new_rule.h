#pragma once

#include "timekeep/core/rules_table.h"
#include "timekeep/core/scheduler_files.h"

#include <string>

namespace quorvane::timekeep {

// Adds a rule for a chosen project file at row 1, the other rules moving
// down: enabled, the first kind (Daily) at 0:01, the first lines of
// type.txt, week.txt and month.txt, never started. A list file that cannot
// be read throws FileError and leaves the row with the cells set so far.
void InsertNewRule(RulesTable& table, const std::string& projectName,
                   const std::string& projectPath, const SchedulerFiles& files);

}  // namespace quorvane::timekeep
