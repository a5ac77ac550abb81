// Each rule's next run over kinds and calendar corners, held against the
// tick itself: it must start the rule at that minute and not the one before.
#include "timekeep/core/next_run.h"
#include "scheduler_fixture.h"
#include "timekeep/core/current_rule.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace quorvane::timekeep::test {
namespace {

// One row of the table: a rule, the moment it is asked about and the answer in Describe()'s words.
// The fields are filled by position, so a case that names a zone has to spell out the three flags
// before it.
struct NextRunCase {
    const char* name;
    RuleCells rule;
    LocalDateTime now;
    std::string expected;  // Describe() of the answer
    bool onDemandRequested = false;
    bool catchUp = false;
    bool runRequested = false;
    const char* zone = nullptr;  // the local time zone, where it matters
    // The last minute the clock shows before the answer, where that is not
    // the minute before it.
    std::optional<LocalDateTime> earlier = std::nullopt;
};

// The process's local zone for one case; the system's own again after it.
class LocalZone {
public:
    // Without a zone the guard is handed the value TZ already has, so the case runs in the
    // system's own zone.
    explicit LocalZone(const char* zone)
        : tz_("TZ", zone != nullptr ? std::optional<std::string>(zone) : Current()) {
        // The C library takes up a changed TZ for its zone data here.
        tzset();
    }
    ~LocalZone() { tzset(); }

private:
    // The value is copied, as a later change of the environment may invalidate getenv's pointer.
    // Unset stays nullopt because the C library treats an empty TZ differently.
    static std::optional<std::string> Current() {
        const char* value = std::getenv("TZ");
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    quorvane::test::EnvGuard tz_;
};

// googletest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const NextRunCase& c, std::ostream* out) {
    *out << c.name;
}

// Puts the whole answer into one string, so that a single comparison covers the kind of answer,
// the minute and the marks. An answer without a minute returns at once. A missed run reads
// "2026-12-14 08:00 now catching up 2026-12-13"; the marks come in the order now, by hand,
// catching up.
std::string Describe(const NextRun& next) {
    switch (next.when) {
        case NextRun::When::WhenRequested:
            return "when requested";
        case NextRun::When::AfterRestart:
            return "after restart";
        case NextRun::When::SwitchedOff:
            return "switched off";
        case NextRun::When::Never:
            return "never";
        case NextRun::When::At:
            break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %02d:%02d", FormatIsoDate(next.at.date).c_str(),
                  next.at.hour, next.at.minute);
    std::string described = text;
    if (next.dueNow) {
        described += " now";
    }
    if (next.byHand) {
        described += " by hand";
    }
    if (next.catchingUp) {
        described += " catching up " + FormatIsoDate(*next.catchingUp);
    }
    return described;
}

// The last start is given twice, as the cell's text and as a full date. They are set apart, so a
// case can have a day number alone, as the on-demand cases with "14" do, or damaged text such as
// "x".
RuleCells Timed(RuleKind kind, const std::string& hour, const std::string& minute,
                const std::string& lastStart = "0",
                std::optional<LocalDate> lastStartDate = std::nullopt) {
    RuleCells rule;
    rule.kind = kind;
    rule.hour = hour;
    rule.minute = minute;
    rule.lastStart = lastStart;
    rule.lastStartDate = lastStartDate;
    return rule;
}

// Overwrites all four calendar cells. Those a kind has no use for still need a value when a later
// one is given: a weekly rule passes day "1" to reach its weekday.
RuleCells With(RuleCells rule, const std::string& day, const std::string& dayOfWeek = "Monday",
               const std::string& month = "January", const std::string& days = "1") {
    rule.day = day;
    rule.dayOfWeek = dayOfWeek;
    rule.month = month;
    rule.days = days;
    return rule;
}

RuleCells Off(RuleCells rule) {
    rule.enabled = false;
    return rule;
}

// 14 December 2026 is a Monday.
const NextRunCase kCases[] = {
    {"daily, its time later today", Timed(RuleKind::Daily, "15", "30"), At(2026, 12, 14, 12, 0),
     "2026-12-14 15:30"},
    {"daily, its time passed and not started", Timed(RuleKind::Daily, "10", "0"),
     At(2026, 12, 14, 12, 5), "2026-12-14 12:05 now"},
    {"daily, already started today",
     Timed(RuleKind::Daily, "10", "0", "14", LocalDate{2026, 12, 14}), At(2026, 12, 14, 12, 0),
     "2026-12-15 10:00"},
    {"daily, started on the last day of the year",
     Timed(RuleKind::Daily, "0", "1", "31", LocalDate{2026, 12, 31}), At(2026, 12, 31, 23, 59),
     "2027-01-01 00:01"},
    {"weekly, later this week", With(Timed(RuleKind::Weekly, "9", "0"), "1", "Wednesday"),
     At(2026, 12, 14), "2026-12-16 09:00"},
    {"weekly, started today",
     With(Timed(RuleKind::Weekly, "9", "0", "14", LocalDate{2026, 12, 14}), "1", "Monday"),
     At(2026, 12, 14), "2026-12-21 09:00"},
    {"weekly in Russian", With(Timed(RuleKind::Weekly, "9", "0"), "1", "\xD1\xF0\xE5\xE4\xE0"),
     At(2026, 12, 14), "2026-12-16 09:00"},
    {"monthly on the 31st skips the short months", With(Timed(RuleKind::Monthly, "10", "0"), "31"),
     At(2027, 2, 1), "2027-03-31 10:00"},
    {"monthly on the 31st, started on it",
     With(Timed(RuleKind::Monthly, "10", "0", "31", LocalDate{2026, 12, 31}), "31"),
     At(2026, 12, 31, 18, 0), "2027-01-31 10:00"},
    {"day multiple across the end of the year",
     With(Timed(RuleKind::DayMultiple, "8", "15"), "1", "Monday", "January", "7"), At(2026, 12, 29),
     "2027-01-07 08:15"},
    {"yearly on 29 February waits for a leap year",
     With(Timed(RuleKind::Yearly, "10", "0"), "29", "Monday", "February"), At(2026, 3, 1),
     "2028-02-29 10:00"},
    {"yearly on 29 February across a century year",
     With(Timed(RuleKind::Yearly, "10", "0"), "29", "Monday", "February"), At(2096, 3, 1),
     "2104-02-29 10:00"},
    {"yearly, started today",
     With(Timed(RuleKind::Yearly, "6", "0", "14", LocalDate{2026, 12, 14}), "14", "Monday",
          "December"),
     At(2026, 12, 14), "2027-12-14 06:00"},
    {"yearly on a day that never comes",
     With(Timed(RuleKind::Yearly, "10", "0"), "30", "Monday", "February"), At(2026, 3, 1), "never"},
    {"weekly on no day", With(Timed(RuleKind::Weekly, "9", "0"), "1", "Someday"), At(2026, 12, 14),
     "never"},
    {"last start damaged", Timed(RuleKind::Daily, "9", "0", "x"), At(2026, 12, 14), "never"},
    {"time that never comes", Timed(RuleKind::Daily, "24", "0"), At(2026, 12, 14), "never"},
    {"no kind", Timed(RuleKind::None, "9", "0"), At(2026, 12, 14), "never"},
    {"on demand before the request", Timed(RuleKind::OnDemand, "9", "0"), At(2026, 12, 14),
     "when requested"},
    {"on demand requested", Timed(RuleKind::OnDemand, "9", "0"), At(2026, 12, 14, 8, 30),
     "2026-12-14 08:30 now", true},
    {"on demand already run", Timed(RuleKind::OnDemand, "9", "0", "14"), At(2026, 12, 14),
     "after restart", true},
    {"on demand run by hand, never requested", Timed(RuleKind::OnDemand, "9", "0", "14"),
     At(2026, 12, 14), "after restart"},
    {"switched off", Off(Timed(RuleKind::Daily, "9", "0")), At(2026, 12, 14), "switched off"},
    {"a missed run, caught up now",
     Timed(RuleKind::Daily, "10", "0", "12", LocalDate{2026, 12, 12}), At(2026, 12, 14, 8, 0),
     "2026-12-14 08:00 now catching up 2026-12-13", false, true},
    {"a missed run without catching up",
     Timed(RuleKind::Daily, "10", "0", "12", LocalDate{2026, 12, 12}), At(2026, 12, 14, 8, 0),
     "2026-12-14 10:00"},
    {"run by hand, even switched off", Off(Timed(RuleKind::Daily, "10", "0")),
     At(2026, 12, 14, 8, 0), "2026-12-14 08:00 now by hand", false, false, true},
    // Berlin's clocks go from 02:00 to 03:00 on 29 March 2026 and from 03:00
    // back to 02:00 on 25 October 2026.
    {"in the hour the clocks skip", Timed(RuleKind::Daily, "2", "30"), At(2026, 3, 29, 1, 0),
     "2026-03-29 03:00", false, false, false, "Europe/Berlin", At(2026, 3, 29, 1, 59)},
    {"weekly at the start of the skipped hour",
     With(Timed(RuleKind::Weekly, "2", "0"), "1", "Sunday"), At(2026, 3, 28, 12, 0),
     "2026-03-29 03:00", false, false, false, "Europe/Berlin", At(2026, 3, 29, 1, 59)},
    {"in the hour the clocks repeat", Timed(RuleKind::Daily, "2", "30"), At(2026, 10, 25, 1, 0),
     "2026-10-25 02:30", false, false, false, "Europe/Berlin"},
};

class NextRunTest : public SchedulerFixture, public ::testing::WithParamInterface<NextRunCase> {};

// Asks NextRunOf for the answer first, then lets the tick confirm it on the same table. For a
// daily rule at 15:30 the tick at 15:29 must start nothing, which is -1, and the tick at 15:30
// must start the rule's row.
TEST_P(NextRunTest, IsTheMinuteTheTickStartsTheRule) {
    const NextRunCase& c = GetParam();
#ifdef _WIN32
    if (c.zone != nullptr) {
        GTEST_SKIP() << "the Windows C library takes no zone by name; the system's zone rules";
    }
#endif
    const LocalZone zone(c.zone);
    const int row = addRule(c.rule);
    // The case without a kind needs a type cell whose text names none, so the cell is overwritten.
    if (c.rule.kind == RuleKind::None) {
        rules.setText(col::kType, row, "Hourly");
    }
    // Both sides have to know of the request: the tick can find it only in the table, while
    // NextRunOf gets it as an argument below.
    rules.setRunRequested(row, c.runRequested);
    NextRunSettings nextSettings;
    nextSettings.onDemandRequested = c.onDemandRequested;
    nextSettings.catchUpMissedRuns = c.catchUp;

    // The row is read back from the table, so the answer rests on the same cells the tick works
    // from.
    const NextRun next = NextRunOf(LoadRuleRow(rules, row, KindNames::Load(files.types())),
                                   c.rule.enabled, c.runRequested, c.now, nextSettings);
    EXPECT_EQ(Describe(next), c.expected);

    // An answer without a minute gives the tick nothing to be held against.
    if (next.when != NextRun::When::At) {
        return;
    }
    TickSettings settings;
    settings.onDemandRequested = c.onDemandRequested;
    settings.catchUpMissedRuns = c.catchUp;
    // A rule that is due now may have been due a minute ago as well: one set for 10:00 and asked
    // about at 12:05 would also start at 12:04. The early tick is left out for it.
    if (!next.dueNow) {
        // At 00:00 the subtraction gives -1, which becomes 23:59 of the day before; at 00:01 it
        // gives 0, which is 00:00 of the same day.
        const int before = next.at.minuteOfDay() - 1;
        const LocalDate day = before < 0 ? AddDays(next.at.date, -1) : next.at.date;
        const int minute = before < 0 ? 23 * 60 + 59 : before;
        // On the day Berlin skips an hour, the minute before 03:00 on the clock is 01:59. The
        // 02:59 worked out above is never shown, so the case's own value goes first.
        clock.moment =
            c.earlier.value_or(At(day.year, day.month, day.day, minute / 60, minute % 60));
        EXPECT_EQ(tick(settings).startedRow, -1) << "a minute early";
    }
    clock.moment = next.at;
    EXPECT_EQ(tick(settings).startedRow, row) << "at the minute";
}

INSTANTIATE_TEST_SUITE_P(Cases, NextRunTest, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace quorvane::timekeep::test
