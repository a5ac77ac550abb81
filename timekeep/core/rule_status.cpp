/*
 * Works out what a rule's day looks like and shows it as the background colour of the row's status
 * cell. UpdateRuleStatus walks the rule rows, gets a state from StatusOf and stores the colour
 * that StatusColour gives it. TrayHint does not judge the rules again but reads those colours
 * back, so its lists are as fresh as the last recolouring. The colours therefore have to stay
 * distinct from one another.
 */
#include "timekeep/core/rule_status.h"

#include "timekeep/core/missed_run.h"

#include <algorithm>

namespace quorvane::timekeep {

Rgb StatusColour(RuleStatus status) {
    switch (status) {
        case RuleStatus::Scanned:
            return kScannedColour;
        case RuleStatus::Waiting:
            return kWaitingColour;
        case RuleStatus::Ended:
            return kEndedColour;
        case RuleStatus::Idle:
            break;
    }
    return kIdleColour;
}

std::optional<RuleStatus> StatusOf(const CurrentRule& rule, bool enabled,
                                   const LocalDateTime& today, bool onDemandRequested,
                                   const StatusExtras& extras) {
    if (!enabled) {
        return RuleStatus::Idle;
    }
    // Tested before kind and due day, so an ended project shows red even on a day its rule is not
    // due. The path must match the cell text exactly.
    if (std::find(extras.endedProjects.begin(), extras.endedProjects.end(), rule.path) !=
        extras.endedProjects.end()) {
        return RuleStatus::Ended;
    }
    switch (rule.kind) {
        case RuleKind::None:
            return std::nullopt;
        case RuleKind::OnDemand:
            if (!onDemandRequested) {
                return RuleStatus::Idle;
            }
            // A last start of "0" marks an on-demand rule as pending, which is what
            // ResetOnDemandRules writes; other text counts as already run.
            return rule.lastStartDay == "0" ? RuleStatus::Waiting : RuleStatus::Scanned;
        default:
            break;
    }
    // A damaged last-start cell makes a rule that is never due.
    if (!LastStartReadable(rule)) {
        return RuleStatus::Idle;
    }
    if (!DueOnDay(rule, today)) {
        if (!extras.catchUpMissedRuns) {
            return RuleStatus::Idle;
        }
        // On a day it is not due, a rule shows its most recent due run: a
        // caught-up run is recorded for the day it missed, not for today.
        if (MissedRunDay(rule, today.date)) {
            return RuleStatus::Waiting;
        }
        // Scanned needs a recorded full date equal to the last due day; with no date, or another
        // one, the row stays idle.
        const auto lastDue = LastDueDayBefore(rule, today.date);
        return lastDue && rule.lastStartDate && *rule.lastStartDate == *lastDue
                   ? RuleStatus::Scanned
                   : RuleStatus::Idle;
    }
    return StartedToday(rule, today.date) ? RuleStatus::Scanned : RuleStatus::Waiting;
}

void UpdateRuleStatus(RulesTable& table, const KindNames& kinds, const LocalDateTime& today,
                      bool onDemandRequested, const StatusExtras& extras) {
    const int end = table.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        // The request is tested first, so even a switched-off row turns yellow, and LoadRuleRow
        // runs only for enabled rows without a request.
        const bool enabled = table.ruleEnabled(row);
        // A run asked for by hand waits for the next tick like a due one.
        const auto status = table.runRequested(row) ? RuleStatus::Waiting
                            : enabled ? StatusOf(LoadRuleRow(table, row, kinds), true, today,
                                                 onDemandRequested, extras)
                                      : RuleStatus::Idle;
        if (status) {
            table.setColour(col::kStatus, row, StatusColour(*status));
        }
    }
}

std::string TrayHint(const RulesTable& table, const TrayHeadings& headings) {
    const int end = table.firstEmptyProjectRow();
    auto listOf = [&](const Rgb& colour) {
        std::string list;
        for (int row = 1; row < end; ++row) {
            // A status cell without a colour equals none of the colours asked for, so its project
            // is left out.
            if (table.colour(col::kStatus, row) == colour) {
                list += table.text(col::kProject, row) + "\n";
            }
        }
        return list;
    };
    std::string hint = headings.scanned + "\n" + listOf(kScannedColour) + "\n" + headings.waiting +
                       "\n" + listOf(kWaitingColour);
    if (const std::string ended = listOf(kEndedColour); !ended.empty()) {
        hint += "\n" + headings.ended + "\n" + ended;
    }
    return hint;
}

}  // namespace quorvane::timekeep
