#include "timekeep/core/rule_status.h"

namespace quorvane::timekeep {

Rgb StatusColour(RuleStatus status) {
    switch (status) {
        case RuleStatus::Scanned:
            return kScannedColour;
        case RuleStatus::Waiting:
            return kWaitingColour;
        case RuleStatus::Idle:
            break;
    }
    return kIdleColour;
}

std::optional<RuleStatus> StatusOf(const CurrentRule& rule, bool enabled,
                                   const LocalDateTime& today, bool onDemandRequested) {
    if (!enabled) {
        return RuleStatus::Idle;
    }
    switch (rule.kind) {
        case RuleKind::None:
            return std::nullopt;
        case RuleKind::OnDemand:
            if (!onDemandRequested) {
                return RuleStatus::Idle;
            }
            return rule.lastStartDay == "0" ? RuleStatus::Waiting : RuleStatus::Scanned;
        default:
            break;
    }
    // A damaged last-start cell makes a rule that is never due.
    if (!LastStartReadable(rule) || !DueOnDay(rule, today)) {
        return RuleStatus::Idle;
    }
    return StartedToday(rule, today.date) ? RuleStatus::Scanned : RuleStatus::Waiting;
}

void UpdateRuleStatus(RulesTable& table, const KindNames& kinds, const LocalDateTime& today,
                      bool onDemandRequested) {
    const int end = table.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        const bool enabled = table.ruleEnabled(row);
        const auto status =
            enabled ? StatusOf(LoadRuleRow(table, row, kinds), true, today, onDemandRequested)
                    : RuleStatus::Idle;
        if (status) {
            table.setColour(col::kStatus, row, StatusColour(*status));
        }
    }
}

std::string TrayHint(const RulesTable& table) {
    const int end = table.firstEmptyProjectRow();
    auto listOf = [&](const Rgb& colour) {
        std::string list;
        for (int row = 1; row < end; ++row) {
            if (table.colour(col::kStatus, row) == colour) {
                list += table.text(col::kProject, row) + "\n";
            }
        }
        return list;
    };
    return "Scanned projects:\n" + listOf(kScannedColour) + "\nWaiting projects:\n" +
           listOf(kWaitingColour);
}

}  // namespace quorvane::timekeep
