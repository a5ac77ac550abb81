#pragma once

#include "timekeep/core/current_rule.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rules_table.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvane::timekeep {

// Ended: the rule's project was the last its module was started for, and
// the module ended without finishing it (ModuleWatch).
enum class RuleStatus { Scanned, Waiting, Idle, Ended };

inline constexpr Rgb kScannedColour{0, 255, 0};
inline constexpr Rgb kWaitingColour{255, 255, 0};
inline constexpr Rgb kIdleColour{128, 128, 128};
inline constexpr Rgb kEndedColour{255, 0, 0};

Rgb StatusColour(RuleStatus status);

// What the options for unattended runs add to the display.
struct StatusExtras {
    // On a day a rule is not due, its most recent due run counts: waiting
    // while it was missed, scanned once run (on its day or caught up).
    bool catchUpMissedRuns = false;
    // The Path cells of the projects whose module ended without finishing.
    std::vector<std::string> endedProjects;
};

// The day only counts: start time and done flag play no part. nullopt for a
// rule of no kind, whose colour is left as it is.
std::optional<RuleStatus> StatusOf(const CurrentRule& rule, bool enabled,
                                   const LocalDateTime& today, bool onDemandRequested,
                                   const StatusExtras& extras = {});

// Recolours the status cell of every rule; a rule asked to run by hand waits.
void UpdateRuleStatus(RulesTable& table, const KindNames& kinds, const LocalDateTime& today,
                      bool onDemandRequested, const StatusExtras& extras = {});

// The hint's headings, in the interface's language (code page 1251).
struct TrayHeadings {
    std::string scanned = "Scanned projects:";
    std::string waiting = "Waiting projects:";
    std::string ended = "Ended without finishing:";
};

// "Scanned projects:\n" + each green rule's project + "\n", then
// "\nWaiting projects:\n" + each yellow rule's project + "\n"; then, only
// when a rule is marked ended, "\nEnded without finishing:\n" + each such
// rule's project + "\n".
std::string TrayHint(const RulesTable& table, const TrayHeadings& headings = {});

}  // namespace quorvane::timekeep
