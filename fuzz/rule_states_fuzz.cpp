// rulestate.txt and check.txt beside a fixed rules.sg: whatever the record
// holds, the rules load, and what they load survives a save and a load. The
// input holds rulestate.txt and check.txt, cut at a NUL byte.
#include "support/fuzz_support.h"
#include "support/same_rules.h"
#include "timekeep/core/grid_file.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rules_files.h"

using namespace quorvane;
using namespace quorvane::timekeep;

namespace {

// Two rules of the shipped kinds, so the record has rows to speak of.
RulesTable SomeRules(const SchedulerFiles& files) {
    RulesTable table;
    const KindNames kinds = KindNames::Load(files.types());
    table.setRowCount(4);
    const char* const projects[] = {"a.vsq", "b.pdq"};
    for (int row = 1; row <= 2; ++row) {
        table.setText(col::kProject, row, projects[row - 1]);
        table.setCheckBox(col::kProject, row, CheckBox::Checked);
        table.setText(col::kType, row, kinds.nameOf(RuleKind::Daily));
        table.setText(col::kHour, row, "9");
        table.setText(col::kMinute, row, "1");
        table.setText(col::kPath, row, std::string("C:\\Sites\\") + projects[row - 1]);
        table.setText(col::kLastStart, row, "13");
    }
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 2);
    SchedulerFiles files{fuzz::FreshScratchFolder("timekeep").string()};
    fuzz::WriteScratchFile("timekeep/type.txt",
                           "Daily\r\nWeekly\r\nMonthly\r\nDayMultiple\r\nYearly\r\nOnDemand\r\n");
    SaveRules(SomeRules(files), files);
    fuzz::WriteScratchFile("timekeep/rulestate.txt", parts[0]);
    if (parts.size() > 1) {
        fuzz::WriteScratchFile("timekeep/check.txt", parts[1]);
    }

    RulesTable loaded;
    try {
        LoadRules(loaded, files);
    } catch (const GridFileError&) {
        return 0;
    }
    fuzz::CheckSaveKeepsRules(loaded, files);
    return 0;
}
