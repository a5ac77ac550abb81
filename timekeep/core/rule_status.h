#pragma once

#include "timekeep/core/current_rule.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rules_table.h"

#include <optional>
#include <string>

namespace quorvane::timekeep {

enum class RuleStatus { Scanned, Waiting, Idle };

inline constexpr Rgb kScannedColour{0, 255, 0};
inline constexpr Rgb kWaitingColour{255, 255, 0};
inline constexpr Rgb kIdleColour{128, 128, 128};

Rgb StatusColour(RuleStatus status);

// The day only counts: start time and done flag play no part. nullopt for a
// rule of no kind, whose colour is left as it is.
std::optional<RuleStatus> StatusOf(const CurrentRule& rule, bool enabled,
                                   const LocalDateTime& today, bool onDemandRequested);

// Recolours the status cell of every rule.
void UpdateRuleStatus(RulesTable& table, const KindNames& kinds, const LocalDateTime& today,
                      bool onDemandRequested);

// "Scanned projects:\n" + each green rule's project + "\n", then
// "\nWaiting projects:\n" + each yellow rule's project + "\n".
std::string TrayHint(const RulesTable& table);

}  // namespace quorvane::timekeep
