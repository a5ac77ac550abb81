/*
 * Decides whether one row of the rules table is due at a given moment. LoadRuleRow copies the
 * cells as text, and numbers are parsed only inside the tests, so a bad cell makes its own rule
 * not due instead of stopping the load. RuleDue joins the tests: an on-demand rule takes a short
 * path of its own, the other kinds pass the last start, the calendar, the module and the start
 * time in that order.
 */
#include "timekeep/core/current_rule.h"

#include "timekeep/core/whole_number.h"

namespace quorvane::timekeep {

CurrentRule LoadRuleRow(const RulesTable& table, int row, const KindNames& kinds) {
    CurrentRule rule;
    rule.kind = kinds.kindOf(table.text(col::kType, row));
    rule.dayOfWeek = table.text(col::kDayOfWeek, row);
    rule.day = table.text(col::kDay, row);
    rule.days = table.text(col::kDays, row);
    rule.month = table.text(col::kMonth, row);
    rule.hour = table.text(col::kHour, row);
    rule.minute = table.text(col::kMinute, row);
    rule.path = table.text(col::kPath, row);
    rule.lastStartDay = table.text(col::kLastStart, row);
    rule.lastStartDate = table.lastStartDate(row);
    return rule;
}

bool LastStartReadable(const CurrentRule& rule) {
    return ParseWholeNumber(rule.lastStartDay).has_value();
}

bool StartedToday(const CurrentRule& rule, const LocalDate& today) {
    const auto day = ParseWholeNumber(rule.lastStartDay);
    if (!day || *day != today.day) {
        return false;
    }
    // With no full date known, the matching day number decides alone. A stored 2007-01-05 checked
    // on 2007-02-05 matches by day but not by date, so the rule has not started today.
    return !rule.lastStartDate || *rule.lastStartDate == today;
}

bool DueOnDay(const CurrentRule& rule, const LocalDateTime& today) {
    const std::string dayText = std::to_string(today.date.day);
    switch (rule.kind) {
        case RuleKind::Daily:
            return true;
        case RuleKind::Weekly:
            return WeekdayNumber(rule.dayOfWeek) == today.weekday();
        case RuleKind::Monthly:
            // Compares text, not numbers: on the 5th the cell "5" matches and "05" does not.
            return rule.day == dayText;
        case RuleKind::DayMultiple: {
            const auto divisor = ParseWholeNumber(rule.days);
            // The test for a positive divisor must come before the remainder, which would
            // otherwise divide by zero. A cell of "10" gives the 10th, 20th and 30th of a month.
            return divisor && *divisor > 0 && today.date.day % *divisor == 0;
        }
        case RuleKind::Yearly:
            return rule.day == dayText && MonthNumber(rule.month) == today.date.month;
        case RuleKind::OnDemand:
        case RuleKind::None:
            return false;
    }
    return false;
}

bool StartTimeReached(const CurrentRule& rule, const LocalDateTime& now) {
    const auto hour = ParseWholeNumber(rule.hour);
    const auto minute = ParseWholeNumber(rule.minute);
    // Bounds keep a hand-edited giant number from overflowing.
    constexpr long long kLimit = 1'000'000;
    if (!hour || !minute || *hour < -kLimit || *hour > kLimit || *minute < -kLimit ||
        *minute > kLimit) {
        return false;
    }
    // "At or after" lets a late tick still start the rule: 8 and 30 give 510, and 08:31 is minute
    // 511. A sum above 1439 is never reached.
    return now.minuteOfDay() >= *hour * 60 + *minute;
}

bool OnDemandPending(const CurrentRule& rule, bool onDemandRequested) {
    return onDemandRequested && rule.lastStartDay == "0";
}

bool RuleDue(const CurrentRule& rule, const LocalDateTime& now, bool onDemandRequested,
             const std::function<bool()>& moduleFree) {
    if (rule.kind == RuleKind::OnDemand) {
        return OnDemandPending(rule, onDemandRequested) && moduleFree();
    }
    // LastStartReadable has to be asked as well, because StartedToday also returns false for an
    // unreadable cell, which would pass as not started yet.
    const bool dayTest =
        LastStartReadable(rule) && !StartedToday(rule, now.date) && DueOnDay(rule, now);
    // The module is asked before the start time is looked at, so on a due day its flag is read
    // even while the hour is still to come.
    return dayTest && moduleFree() && StartTimeReached(rule, now);
}

}  // namespace quorvane::timekeep
