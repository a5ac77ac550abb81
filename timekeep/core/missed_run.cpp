#include "timekeep/core/missed_run.h"

#include "timekeep/core/whole_number.h"

#include <chrono>

namespace quorvane::timekeep {
namespace {

using namespace std::chrono;

sys_days DaysOf(const LocalDate& date) {
    return sys_days{year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                                   day{static_cast<unsigned>(date.day)}}};
}

LocalDate DateOf(sys_days days) {
    const year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// The same day a month or a year back, or that month's last day when it is
// shorter (31 March gives 28 or 29 February).
sys_days Back(const LocalDate& today, months monthsBack) {
    const year_month_day then = year_month_day{DaysOf(today)} - monthsBack;
    if (then.ok()) {
        return sys_days{then};
    }
    return sys_days{year_month_day_last{then.year(), month_day_last{then.month()}}};
}

// The first day the search may go back to: one period of the kind.
std::optional<sys_days> PeriodStart(RuleKind kind, const LocalDate& today) {
    switch (kind) {
        case RuleKind::Daily:
            return DaysOf(today) - days{1};
        case RuleKind::Weekly:
            return DaysOf(today) - days{7};
        case RuleKind::Monthly:
        case RuleKind::DayMultiple:
            return Back(today, months{1});
        case RuleKind::Yearly:
            return Back(today, months{12});
        case RuleKind::OnDemand:
        case RuleKind::None:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<LocalDate> LastDueDayBefore(const CurrentRule& rule, const LocalDate& today) {
    const auto first = PeriodStart(rule.kind, today);
    if (!first) {
        return std::nullopt;
    }
    // Monthly and Yearly rules fall on one day number: other days are
    // passed over without the full test.
    std::optional<long long> dayNumber;
    if (rule.kind == RuleKind::Monthly || rule.kind == RuleKind::Yearly) {
        dayNumber = ParseWholeNumber(rule.day);
        if (!dayNumber) {
            return std::nullopt;
        }
    }
    for (sys_days day = DaysOf(today) - days{1}; day >= *first; day -= days{1}) {
        LocalDateTime moment;
        moment.date = DateOf(day);
        if (dayNumber && moment.date.day != *dayNumber) {
            continue;
        }
        if (DueOnDay(rule, moment)) {
            // Its start time must come on that day; a rule whose time never
            // comes is never due.
            moment.hour = 23;
            moment.minute = 59;
            return StartTimeReached(rule, moment) ? std::optional(moment.date) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<LocalDate> MissedRunDay(const CurrentRule& rule, const LocalDate& today) {
    if (!rule.lastStartDate || !LastStartReadable(rule)) {
        return std::nullopt;
    }
    const auto due = LastDueDayBefore(rule, today);
    if (!due || *due <= *rule.lastStartDate) {
        return std::nullopt;
    }
    return due;
}

}  // namespace quorvane::timekeep
