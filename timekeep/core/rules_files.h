#pragma once

#include "timekeep/core/grid_file.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rules_table.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/unreadable_file.h"

#include <string>
#include <vector>

namespace quorvane::timekeep {

// A rule loaded switched off because its state could not be proven.
struct SwitchedOffRule {
    int row = 0;
    std::string project;
};

// What LoadRules had to make up. Rules without a line in check.txt are loaded
// disabled (anything but "0" there means enabled); the rules themselves are
// always kept, and the window tells the user to check the switches.
struct LoadRulesReport {
    bool checkFileMissing = false;
    int rulesWithoutCheckLine = 0;
    // Rules whose state the rule states record does not bear out (a save cut
    // short between the files, or a rule whose cells were edited by hand),
    // loaded disabled.
    int rulesOutOfStep = 0;
    // The rules of both counts, in row order.
    std::vector<SwitchedOffRule> switchedOff;
    // Rows after the first empty Project cell that still name a project (a
    // hand edit): they are no rules, and a save would drop their switches.
    std::vector<SwitchedOffRule> afterTheEnd;
    // Side files that are there but could not be read. They are held in the
    // files for the run (check.txt and the record together), and SaveRules
    // leaves them.
    std::vector<UnreadableFile> unreadable;
};

// rules.sg could not be used and a copy of it is kept as rules.sg.bad.
class RulesKeptAsideError : public GridFileError {
public:
    using GridFileError::GridFileError;
};

// Fills the table from rules.sg, check.txt and laststart.txt, shades the
// cells by kind and leaves two empty rows after the last rule (or after the
// last row holding any text, so rows below a cleared Project cell are kept).
// A rules.sg that is there but cannot be used, for any reason, is copied to
// rules.sg.bad and RulesKeptAsideError names the copy; when no copy can be made the
// original failure is thrown. rules.sg missing throws FileError. Either way
// the table is left as it was. type.txt missing throws FileError after the rules are in the
// table, unshaded and untrimmed.
LoadRulesReport LoadRules(RulesTable& table, const SchedulerFiles& files);

// Writes the rule states record, rules.sg, check.txt and laststart.txt, in
// that order; each is replaced in one step, and a file held in this run is
// left out. A record that cannot be written is reported by the first save
// that meets it, and the others are saved all the same.
void SaveRules(const RulesTable& table, const SchedulerFiles& files);

// At program start every on-demand rule is pending again.
void ResetOnDemandRules(RulesTable& table, const KindNames& kinds);

// Project, schedule and path of a row, hashed: the same for a row whose
// cells did not change, whatever its last start or place in the table.
std::string RowFingerprint(const RulesTable& table, int row);

}  // namespace quorvane::timekeep
