// Which rules a tick starts, over dates and kinds: one rule, module free.
#include "scheduler_fixture.h"

namespace quorvane::timekeep::test {
namespace {

// One row of the table: a single rule, the local time of the tick, whether an on-demand run was
// requested, and whether the rule must start.
struct DueCase {
    const char* name;
    RuleCells rule;
    LocalDateTime now;
    bool onDemandRequested;
    bool started;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const DueCase& c, std::ostream* out) {
    *out << c.name;
}

RuleCells Weekly(const std::string& dayOfWeek) {
    RuleCells rule;
    rule.kind = RuleKind::Weekly;
    rule.dayOfWeek = dayOfWeek;
    return rule;
}

// Fills the date cells of a rule whether or not its kind reads them. The last start is left at its
// default, so a case that needs one sets it afterwards.
RuleCells Kind(RuleKind kind, const std::string& day = "1", const std::string& month = "January",
               const std::string& days = "1") {
    RuleCells rule;
    rule.kind = kind;
    rule.day = day;
    rule.month = month;
    rule.days = days;
    return rule;
}

// Leaves the kind at the default of RuleCells. The last start is given twice, as the day text in
// the cell and as a full date, because the cases need the two to vary separately: "14" with 14
// November is due on 14 December, while "14" with no date is not.
RuleCells Daily(const std::string& lastStart, std::optional<LocalDate> lastDate,
                const std::string& hour = "0", const std::string& minute = "1") {
    RuleCells rule;
    rule.lastStart = lastStart;
    rule.lastStartDate = lastDate;
    rule.hour = hour;
    rule.minute = minute;
    return rule;
}

// The start time is 23:59, so a start expected earlier in the day shows that an on-demand rule
// waits for the request and not for the clock.
RuleCells OnDemand(const std::string& lastStart) {
    RuleCells rule = Kind(RuleKind::OnDemand);
    rule.lastStart = lastStart;
    rule.hour = "23";
    rule.minute = "59";
    return rule;
}

RuleCells Disabled() {
    RuleCells rule;
    rule.enabled = false;
    return rule;
}

// 13 December 2026 is a Sunday.
const DueCase kCases[] = {
    {"weekly Sunday in English", Weekly("Sunday"), At(2026, 12, 13), false, true},
    {"weekly Sunday in Russian", Weekly("\xC2\xEE\xF1\xEA\xF0\xE5\xF1\xE5\xED\xFC\xE5"),
     At(2026, 12, 13), false, true},
    {"weekly Sunday on a Monday", Weekly("Sunday"), At(2026, 12, 14), false, false},
    {"weekday name in lower case", Weekly("sunday"), At(2026, 12, 13), false, false},
    {"started on the 31st, due on the 1st", Daily("31", LocalDate{2026, 12, 31}), At(2027, 1, 1),
     false, true},
    {"started earlier today", Daily("14", LocalDate{2026, 12, 14}), At(2026, 12, 14), false, false},
    {"started today, date unknown", Daily("14", std::nullopt), At(2026, 12, 14), false, false},
    {"daily after exactly a month away", Daily("14", LocalDate{2026, 11, 14}), At(2026, 12, 14),
     false, true},
    {"yearly 5 March on 5 March", Kind(RuleKind::Yearly, "5", "March"), At(2026, 3, 5), false,
     true},
    {"yearly 5 March on 5 April", Kind(RuleKind::Yearly, "5", "March"), At(2026, 4, 5), false,
     false},
    {"yearly in Jule", Kind(RuleKind::Yearly, "7", "Jule"), At(2026, 7, 7), false, true},
    {"yearly in July", Kind(RuleKind::Yearly, "7", "July"), At(2026, 7, 7), false, true},
    {"yearly in Russian July", Kind(RuleKind::Yearly, "7", "\xC8\xFE\xEB\xFC"), At(2026, 7, 7),
     false, true},
    {"yearly, month no name", Kind(RuleKind::Yearly, "7", "Juli"), At(2026, 7, 7), false, false},
    {"day multiple 7 on the 7th", Kind(RuleKind::DayMultiple, "1", "January", "7"), At(2026, 12, 7),
     false, true},
    {"day multiple 7 on the 14th", Kind(RuleKind::DayMultiple, "1", "January", "7"),
     At(2026, 12, 14), false, true},
    {"day multiple 7 on the 21st", Kind(RuleKind::DayMultiple, "1", "January", "7"),
     At(2026, 12, 21), false, true},
    {"day multiple 7 on the 28th", Kind(RuleKind::DayMultiple, "1", "January", "7"),
     At(2026, 12, 28), false, true},
    {"day multiple 7 on the 8th", Kind(RuleKind::DayMultiple, "1", "January", "7"), At(2026, 12, 8),
     false, false},
    {"day multiple of 0", Kind(RuleKind::DayMultiple, "1", "January", "0"), At(2026, 12, 8), false,
     false},
    {"day multiple not a number", Kind(RuleKind::DayMultiple, "1", "January", "x"), At(2026, 12, 8),
     false, false},
    {"monthly a month after its last start",
     [] {
         // The last start, 5 November, has the same day number as the tick on 5 December. A check
         // of the day number alone would take the rule as already started today; the full date
         // shows that it is due.
         RuleCells rule = Kind(RuleKind::Monthly, "5");
         rule.lastStart = "5";
         rule.lastStartDate = LocalDate{2026, 11, 5};
         return rule;
     }(),
     At(2026, 12, 5), false, true},
    {"monthly day with a leading zero", Kind(RuleKind::Monthly, "05"), At(2026, 12, 5), false,
     false},
    {"on demand before the request", OnDemand("0"), At(2026, 12, 14), false, false},
    {"on demand after the request", OnDemand("0"), At(2026, 12, 14), true, true},
    {"on demand already started", OnDemand("14"), At(2026, 12, 14), true, false},
    {"before the start time", Daily("0", std::nullopt, "12", "1"), At(2026, 12, 14, 12, 0), false,
     false},
    {"at the start time", Daily("0", std::nullopt, "12", "1"), At(2026, 12, 14, 12, 1), false,
     true},
    {"hour not a number", Daily("0", std::nullopt, "ab"), At(2026, 12, 14), false, false},
    {"last start not a number", Daily("x", std::nullopt), At(2026, 12, 14), false, false},
    {"disabled", Disabled(), At(2026, 12, 14), false, false},
    {"type that is no kind", Kind(RuleKind::None), At(2026, 12, 14), false, false},
};

class DueTest : public SchedulerFixture, public ::testing::WithParamInterface<DueCase> {};

TEST_P(DueTest, StartsExactlyWhenDue) {
    const DueCase& c = GetParam();
    const int row = addRule(c.rule);
    // No real kind stands for an unknown type, so the cell's text is overwritten with a word that
    // names none of the kinds, and the rule must then stay idle.
    if (c.rule.kind == RuleKind::None) {
        rules.setText(col::kType, row, "Hourly");
    }
    // The clock has to be set before the tick, which takes its moment from there.
    clock.moment = c.now;
    TickSettings settings;
    settings.onDemandRequested = c.onDemandRequested;

    const TickResult result = tick(settings);

    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_EQ(starter.starts.size(), c.started ? 1u : 0u);
    // A tick that starts nothing reports row -1.
    EXPECT_EQ(result.startedRow, c.started ? row : -1);
    // A start must also be recorded in the rule, as a day without a leading zero and as a full
    // date. In the case that starts on 1 January 2027 the cell goes from "31" to "1".
    if (c.started) {
        EXPECT_EQ(rules.text(col::kLastStart, row), std::to_string(c.now.date.day));
        EXPECT_EQ(rules.lastStartDate(row), c.now.date);
    }
    // One delivery is expected from the tick whether or not the rule started.
    EXPECT_EQ(deliveries.size(), 1u);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "at the start time"
// becomes "at_the_start_time". The results must stay unique: two case names that differ only in
// punctuation would collide and stop the test program.
INSTANTIATE_TEST_SUITE_P(Kinds, DueTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return name;
});

}  // namespace
}  // namespace quorvane::timekeep::test
