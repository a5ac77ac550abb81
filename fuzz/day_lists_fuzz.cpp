// week.txt and month.txt (with type.txt): a new rule takes their first
// lines, every line reads as a day or month number in range, and the rule
// made from them survives a save and a load. The input holds the three
// files, cut at NUL bytes; a file the input does not reach is missing.
#include "support/fuzz_support.h"
#include "timekeep/core/new_rule.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rules_files.h"

#include <array>

using namespace quorvane;
using namespace quorvane::timekeep;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 3);
    SchedulerFiles files{fuzz::FreshScratchFolder("timekeep").string()};
    const std::array<const char*, 3> names = {"week.txt", "month.txt", "type.txt"};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        fuzz::WriteScratchFile(std::string("timekeep/") + names[i], parts[i]);
    }
    if (parts.size() < names.size()) {
        return 0;  // InsertNewRule's missing-file path is plain
    }
    for (const std::string& line : LoadLines(files.weekdays())) {
        const int day = WeekdayNumber(line);
        fuzz::Check(day >= 0 && day <= 7, "a weekday number out of range");
    }
    for (const std::string& line : LoadLines(files.months())) {
        const int month = MonthNumber(line);
        fuzz::Check(month >= 0 && month <= 12, "a month number out of range");
    }

    RulesTable table;
    InsertNewRule(table, "a.vsq", "C:\\Sites\\a.vsq", files);
    const LineList weeks = LoadLines(files.weekdays());
    const LineList months = LoadLines(files.months());
    fuzz::Check(table.text(col::kDayOfWeek, 1) == (weeks.empty() ? "" : weeks.front()),
                "the new rule's weekday is not week.txt's first line");
    fuzz::Check(table.text(col::kMonth, 1) == (months.empty() ? "" : months.front()),
                "the new rule's month is not month.txt's first line");
    SaveRules(table, files);
    RulesTable again;
    LoadRules(again, files);
    for (int column = 0; column < table.columnCount(); ++column) {
        fuzz::Check(table.text(column, 1) == again.text(column, 1),
                    "the new rule changed on a save and a load");
    }
    return 0;
}
