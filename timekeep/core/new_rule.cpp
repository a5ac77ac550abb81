/*
 * Fills row 1 of the rules table for a newly chosen project, taking the type, weekday and month
 * texts from the scheduler's list files and fixed texts for the other cells.
 */
#include "timekeep/core/new_rule.h"

#include "shared/line_list.h"
#include "timekeep/core/rule_kind.h"

namespace quorvane::timekeep {
namespace {

// An empty list file gives an empty cell, since front() must not be called on an empty list.
std::string FirstLine(const std::filesystem::path& path) {
    const LineList lines = LoadLines(path);
    return lines.empty() ? std::string() : lines.front();
}

}  // namespace

void InsertNewRule(RulesTable& table, const std::string& projectName,
                   const std::string& projectPath, const SchedulerFiles& files) {
    table.setRowCount(table.rowCount() + 1);
    table.insertRow(1);
    table.setText(col::kProject, 1, projectName);
    table.setText(col::kPath, 1, projectPath);
    table.setText(col::kType, 1, FirstLine(files.types()));
    table.setText(col::kLastStart, 1, "0");
    table.setText(col::kDay, 1, "1");
    table.setText(col::kDayOfWeek, 1, FirstLine(files.weekdays()));
    table.setText(col::kDays, 1, "1");
    table.setText(col::kMonth, 1, FirstLine(files.months()));
    table.setText(col::kHour, 1, "0");
    table.setText(col::kMinute, 1, "1");
    // The colours follow Daily whatever text the type file's first line holds.
    ColourKindCells(table, 1, RuleKind::Daily);
    table.setCheckBox(col::kProject, 1, CheckBox::Checked);
}

}  // namespace quorvane::timekeep
