#include "timekeep/core/tray_alerts.h"

#include <algorithm>

namespace quorvane::timekeep {

std::vector<std::string> TrayAlerts::holding(Kind kind, const std::vector<std::string>& subjects) {
    std::set<std::string>& held = holding_[kind];
    std::vector<std::string> fresh;
    for (const std::string& subject : subjects) {
        if (held.count(subject) == 0 &&
            std::find(fresh.begin(), fresh.end(), subject) == fresh.end()) {
            fresh.push_back(subject);
        }
    }
    held = std::set<std::string>(subjects.begin(), subjects.end());
    return fresh;
}

bool TrayAlerts::came(Kind kind, const std::string& subject) {
    return holding_[kind].insert(subject).second;
}

void TrayAlerts::cleared(Kind kind, const std::string& subject) {
    holding_[kind].erase(subject);
}

}  // namespace quorvane::timekeep
