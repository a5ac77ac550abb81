// Status colours of the rules and the tray hint.
#include "scheduler_fixture.h"

#include "timekeep/core/rule_status.h"

namespace quorvane::timekeep::test {
namespace {

// Refreshes every rule in the table but returns the colour of one row. The time is passed in, so
// the fixture's clock plays no part in the refresh itself.
class StatusTest : public SchedulerFixture {
protected:
    std::optional<Rgb> statusAfterRefresh(int row, const LocalDateTime& now, bool onDemand) {
        UpdateRuleStatus(rules, KindNames::Load(files.types()), now, onDemand);
        return rules.colour(col::kStatus, row);
    }
};

TEST_F(StatusTest, WeeklyRuleThroughTheWeek) {
    RuleCells rule;
    rule.kind = RuleKind::Weekly;
    rule.dayOfWeek = "Monday";
    rule.hour = "23";
    const int row = addRule(rule);
    EXPECT_EQ(statusAfterRefresh(row, At(2026, 12, 15), false), kIdleColour);  // Tuesday
    // The rule starts at 23:01, yet it waits from midnight on: the colour goes by the day, not by
    // the hour.
    EXPECT_EQ(statusAfterRefresh(row, At(2026, 12, 14, 0, 0), false), kWaitingColour);
    rules.setText(col::kLastStart, row, "14");
    rules.setLastStartDate(row, LocalDate{2026, 12, 14});
    EXPECT_EQ(statusAfterRefresh(row, At(2026, 12, 14), false), kScannedColour);
    // The same day number a month later is not today.
    EXPECT_EQ(statusAfterRefresh(row, At(2027, 1, 14, 0, 0) /* a Thursday */, false), kIdleColour);
    // Unchecking wins over the start already recorded for that day, so the row turns idle.
    rules.setCheckBox(col::kProject, row, CheckBox::Unchecked);
    EXPECT_EQ(statusAfterRefresh(row, At(2026, 12, 14), false), kIdleColour);
}

TEST_F(StatusTest, OnDemandRule) {
    RuleCells rule;
    rule.kind = RuleKind::OnDemand;
    const int row = addRule(rule);
    EXPECT_EQ(statusAfterRefresh(row, At(2026, 12, 14), false), kIdleColour);
    EXPECT_EQ(statusAfterRefresh(row, At(2026, 12, 14), true), kWaitingColour);
    // A real tick makes the start and records it in the rule, which turns the same request from
    // waiting to scanned.
    tick(TickSettings{.onDemandRequested = true});
    EXPECT_EQ(statusAfterRefresh(row, At(2026, 12, 14), true), kScannedColour);
}

TEST_F(StatusTest, DamagedOrUnknownRules) {
    RuleCells rule;
    rule.kind = RuleKind::DayMultiple;
    // No day can be a multiple of zero days, so the refresh must cope with the value and leave the
    // rule idle.
    rule.days = "0";
    const int zeroDays = addRule(rule);
    rule.kind = RuleKind::Daily;
    const int unknownKind = addRule(rule);
    rules.setText(col::kType, unknownKind, "Hourly");
    // Coloured beforehand, since a rule of unknown type is passed over and a reset would otherwise
    // not show.
    rules.setColour(col::kStatus, unknownKind, kWaitingColour);
    EXPECT_EQ(statusAfterRefresh(zeroDays, At(2026, 12, 14), false), kIdleColour);
    EXPECT_EQ(rules.colour(col::kStatus, unknownKind), kWaitingColour) << "keeps its colour";
}

TEST_F(StatusTest, TrayHintListsGreenThenYellow) {
    RuleCells rule;
    rule.project = "done.vsq";
    // There is no start date here, so the day number alone counts: 14 matches the 14th and the
    // rule is scanned.
    rule.lastStart = "14";
    addRule(rule);
    rule.project = "waits.pdq";
    rule.lastStart = "0";
    addRule(rule);
    rule.project = "off.hbq";
    rule.enabled = false;
    addRule(rule);
    rule.project = "also waits.zfq";
    rule.enabled = true;
    addRule(rule);
    // The hint is built from the colours, so they must be refreshed first. The disabled rule is
    // idle and appears in neither list; the two waiting ones keep their row order.
    UpdateRuleStatus(rules, KindNames::Load(files.types()), At(2026, 12, 14), false);
    EXPECT_EQ(TrayHint(rules),
              "Scanned projects:\ndone.vsq\n\nWaiting projects:\nwaits.pdq\nalso waits.zfq\n");

    // Both headings stay even when there is nothing to list.
    RulesTable empty;
    EXPECT_EQ(TrayHint(empty), "Scanned projects:\n\nWaiting projects:\n");
}

}  // namespace
}  // namespace quorvane::timekeep::test
