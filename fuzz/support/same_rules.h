#pragma once

#include "support/fuzz_support.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/core/rules_table.h"

namespace quorvane::fuzz {

// A save and a load give back every cell, check box and last-start date.
inline void CheckSameRules(const timekeep::RulesTable& a, const timekeep::RulesTable& b) {
    namespace col = timekeep::col;
    Check(a.columnCount() == b.columnCount() && a.rowCount() == b.rowCount(),
          "the rules table's size changed on a save and a load");
    for (int row = 0; row < a.rowCount(); ++row) {
        for (int column = 0; column < a.columnCount(); ++column) {
            Check(a.text(column, row) == b.text(column, row),
                  "a cell changed on a save and a load");
        }
        Check(a.checkBox(col::kProject, row) == b.checkBox(col::kProject, row),
              "a rule's check box changed on a save and a load");
        Check(a.lastStartDate(row) == b.lastStartDate(row),
              "a rule's last-start date changed on a save and a load");
    }
}

// What was loaded survives the scheduler's own save and a second load.
inline void CheckSaveKeepsRules(const timekeep::RulesTable& loaded,
                                const timekeep::SchedulerFiles& files) {
    timekeep::SaveRules(loaded, files);
    timekeep::RulesTable again;
    timekeep::LoadRules(again, files);
    CheckSameRules(loaded, again);
}

}  // namespace quorvane::fuzz
