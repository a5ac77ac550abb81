#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvane::timekeep {

// Failures told in the tray while the window is hidden. Each is told once
// when it comes and again only after it has cleared, so a failure that
// repeats every minute is one balloon, not one a minute.
class TrayAlerts {
public:
    enum class Kind {
        EndedUnfinished,  // subject: the project's Path cell
        GivenUp,          // the same, once "start again" gave up on it
        NotDelivered,     // subject: the report's name
        SaveFailed,       // subject: the error's text
    };

    // The failures of a kind that hold now; returns those that did not hold
    // before, in the order given. Any not given has cleared.
    std::vector<std::string> holding(Kind kind, const std::vector<std::string>& subjects);
    // One failure that came now: true when it did not hold before.
    bool came(Kind kind, const std::string& subject);
    void cleared(Kind kind, const std::string& subject);

private:
    std::map<Kind, std::set<std::string>> holding_;
};

}  // namespace quorvane::timekeep
