#include "timekeep/core/next_run.h"

#include "timekeep/core/missed_run.h"

#include <chrono>

namespace quorvane::timekeep {
namespace {

constexpr int kLastMinute = 23 * 60 + 59;

LocalDateTime AtMinute(const LocalDate& date, int minuteOfDay) {
    LocalDateTime moment;
    moment.date = date;
    moment.hour = minuteOfDay / 60;
    moment.minute = minuteOfDay % 60;
    return moment;
}

// The tick's own test, with every module free: the time is the rule's alone.
bool DueAt(const CurrentRule& rule, const LocalDate& date, int minuteOfDay) {
    return RuleDue(rule, AtMinute(date, minuteOfDay), false, [] { return true; });
}

// The first minute from `from` on that day at which the test passes, given
// that it passes at the day's last minute. Within a day the test can only
// turn from false to true (the time test), so halving finds it.
int FirstDueMinute(const CurrentRule& rule, const LocalDate& date, int from) {
    // The halving below needs a lower bound that is not due, so a start that already passes is
    // answered here.
    if (DueAt(rule, date, from)) {
        return from;
    }
    int notDue = from;
    int due = kLastMinute;
    // The test fails at notDue and passes at due throughout, so the answer is due once the two are
    // neighbours. For a rule due at 1:30 and a start of 0, the middles 719, 359 and 179 pass, 89
    // fails, and the bounds close on 90.
    while (due - notDue > 1) {
        const int middle = notDue + (due - notDue) / 2;
        (DueAt(rule, date, middle) ? due : notDue) = middle;
    }
    return due;
}

// A time the clocks skip when they go forward is never read by a tick: the
// rule is started at the first minute after the gap, so that is its run.
int FirstShownMinute(const LocalDate& date, int minute) {
    while (minute < kLastMinute && !LocalMinuteExists(AtMinute(date, minute))) {
        ++minute;
    }
    return minute;
}

NextRun DueNow(const LocalDateTime& now) {
    NextRun next;
    next.when = NextRun::When::At;
    next.at = AtMinute(now.date, now.minuteOfDay());
    next.dueNow = true;
    return next;
}

}  // namespace

int NextRunHorizonDays(RuleKind kind) {
    switch (kind) {
        case RuleKind::Daily:
            return 2;
        case RuleKind::Weekly:
            return 8;
        case RuleKind::Monthly:
        case RuleKind::DayMultiple:
            return 366;
        case RuleKind::Yearly:
            return 8 * 366 + 1;
        case RuleKind::OnDemand:
        case RuleKind::None:
            break;
    }
    return 0;
}

LocalDate AddDays(const LocalDate& date, int days) {
    using namespace std::chrono;
    // Counting in whole days since the epoch lets the calendar carry over month ends and leap
    // years: 31 January plus 1 gives 1 February.
    const sys_days shifted =
        sys_days{year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                                day{static_cast<unsigned>(date.day)}}} +
        std::chrono::days{days};
    const year_month_day ymd{shifted};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

NextRun NextRunOf(const CurrentRule& rule, bool enabled, bool runRequested,
                  const LocalDateTime& now, const NextRunSettings& settings) {
    if (runRequested) {
        NextRun next = DueNow(now);
        next.byHand = true;
        return next;
    }
    NextRun next;
    if (!enabled) {
        next.when = NextRun::When::SwitchedOff;
        return next;
    }
    switch (rule.kind) {
        case RuleKind::None:
            return next;
        case RuleKind::OnDemand:
            if (RuleDue(rule, now, settings.onDemandRequested, [] { return true; })) {
                return DueNow(now);
            }
            next.when = rule.lastStartDay == "0" ? NextRun::When::WhenRequested
                                                 : NextRun::When::AfterRestart;
            return next;
        default:
            break;
    }
    const int nowMinute = now.minuteOfDay();
    if (DueAt(rule, now.date, nowMinute)) {
        return DueNow(now);
    }
    if (settings.catchUpMissedRuns) {
        if (const auto missed = MissedRunDay(rule, now.date)) {
            next = DueNow(now);
            next.catchingUp = missed;
            return next;
        }
    }
    const int horizon = NextRunHorizonDays(rule.kind);
    for (int offset = 0; offset <= horizon; ++offset) {
        const LocalDate date = AddDays(now.date, offset);
        if (!DueAt(rule, date, kLastMinute)) {
            continue;
        }
        next.when = NextRun::When::At;
        next.at = AtMinute(
            date, FirstShownMinute(date, FirstDueMinute(rule, date, offset == 0 ? nowMinute : 0)));
        return next;
    }
    return next;
}

}  // namespace quorvane::timekeep
