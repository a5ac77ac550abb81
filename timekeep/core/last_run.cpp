#include "timekeep/core/last_run.h"

#include <cstddef>
#include <string_view>

namespace quorvane::timekeep {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A stamp is a date, a blank and a time with seconds; the seconds say
// nothing to a user who reads when a rule ran.
std::string WithoutSeconds(std::string stamp) {
    if (stamp.size() > 3 && stamp[stamp.size() - 3] == ':') {
        stamp.resize(stamp.size() - 3);
    }
    return stamp;
}

}  // namespace

LastRun LastRunOf(const LineList& log, const std::string& path,
                  const std::optional<LocalDate>& lastStartDay) {
    LastRun run;
    const std::string started = " " + path + " started";
    std::size_t start = 0;
    while (start < log.size() && !EndsWith(log[start], started)) {
        ++start;
    }
    if (start == log.size()) {
        run.day = lastStartDay;
        return run;
    }
    const std::string stamp = log[start].substr(0, log[start].size() - started.size());
    run.stamp = WithoutSeconds(stamp);
    // A start by hand is told just before its " started", with the same
    // stamp: on the line below it.
    run.byHand =
        start + 1 < log.size() && log[start + 1] == stamp + " " + path + ": started by hand";
    const std::string about = " " + path + ": ";
    for (std::size_t line = 0; line < start; ++line) {
        const std::size_t at = log[line].find(about);
        if (at == std::string::npos) {
            continue;
        }
        const std::string_view event = std::string_view(log[line]).substr(at + about.size());
        if (event.find(" ended without finishing") != std::string_view::npos) {
            run.endedUnfinished = true;
        }
        if (event.substr(0, 9) == "given up:") {
            run.givenUp = true;
        }
    }
    return run;
}

}  // namespace quorvane::timekeep
