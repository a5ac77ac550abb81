#pragma once

#include "timekeep/core/local_time.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rules_table.h"

#include <functional>
#include <optional>
#include <string>

namespace quorvane::timekeep {

// One rule row read for evaluation.
struct CurrentRule {
    RuleKind kind = RuleKind::None;
    std::string dayOfWeek;
    std::string day;
    std::string days;
    std::string month;
    std::string hour;
    std::string minute;
    std::string path;
    std::string lastStartDay;
    std::optional<LocalDate> lastStartDate;
};

CurrentRule LoadRuleRow(const RulesTable& table, int row, const KindNames& kinds);

// A last-start cell that is not a whole number comes only from a damaged
// file; such a rule (kinds Daily to Yearly) is never due.
bool LastStartReadable(const CurrentRule& rule);

// Started today: the last-start cell holds today's day number and, where the
// full date of the last start is known, that date is today. The day number
// alone would take a start a month ago for one today.
bool StartedToday(const CurrentRule& rule, const LocalDate& today);

// The calendar part of the due test for kinds Daily to Yearly: today is one of
// the rule's days. Cells that are not whole numbers, and a Days cell of 0,
// make a rule that is never due.
bool DueOnDay(const CurrentRule& rule, const LocalDateTime& today);

// The start time has come (kinds Daily to Yearly); false for cells that are
// not whole numbers.
bool StartTimeReached(const CurrentRule& rule, const LocalDateTime& now);

// An on-demand rule is pending once the user asked for on-demand projects
// until it is started.
bool OnDemandPending(const CurrentRule& rule, bool onDemandRequested);

// The tick's due test of one rule at a moment. `moduleFree` is asked only
// once the rule's day test holds (an on-demand rule: once it is pending), so
// a module's flag is never read for a rule that is not due that day. The
// next-run display asks the same test with a module that is always free.
bool RuleDue(const CurrentRule& rule, const LocalDateTime& now, bool onDemandRequested,
             const std::function<bool()>& moduleFree);

}  // namespace quorvane::timekeep
