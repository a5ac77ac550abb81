#include "timekeep/core/start_again_counts.h"

#include "shared/line_list.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/core/unreadable_file.h"
#include "timekeep/core/whole_number.h"

#include <exception>

namespace quorvane::timekeep {

// The file: the day of the counts, then one "<count> <key>" a line.
std::optional<UnreadableFile> StartAgainCounts::keepIn(const SchedulerFiles& files,
                                                       const LocalDate& today) {
    files_ = files;
    day_ = today;
    counts_.clear();
    std::optional<UnreadableFile> unreadable;
    const std::optional<LineList> lines =
        LoadLinesUnlessUnreadable(files.path(filename::kStartAgain), unreadable);
    if (unreadable) {
        files.hold(filename::kStartAgain);
        return unreadable;
    }
    LocalDate day;
    if (!lines || lines->empty() || !ParseIsoDate(lines->front(), day) || day != today) {
        return std::nullopt;
    }
    for (std::size_t index = 1; index < lines->size(); ++index) {
        const std::string& line = (*lines)[index];
        const std::size_t blank = line.find(' ');
        const auto count = ParseWholeNumber(line.substr(0, blank));
        if (blank != std::string::npos && count && *count > 0) {
            counts_[line.substr(blank + 1)] = static_cast<int>(*count);
        }
    }
    return std::nullopt;
}

void StartAgainCounts::startDay(const LocalDate& today) {
    if (day_ == today) {
        return;
    }
    day_ = today;
    if (!counts_.empty()) {
        counts_.clear();
        save();
    }
}

int StartAgainCounts::count(const std::string& key) const {
    const auto found = counts_.find(key);
    return found == counts_.end() ? 0 : found->second;
}

int StartAgainCounts::add(const std::string& key) {
    const int times = ++counts_[key];
    save();
    return times;
}

void StartAgainCounts::clear(const std::string& key) {
    if (counts_.erase(key) > 0) {
        save();
    }
}

// A count that cannot be stored costs a module at most its tries again after
// a restart; it must not stop the tick that found the module ended.
void StartAgainCounts::save() const {
    if (!files_ || files_->isHeld(filename::kStartAgain)) {
        return;
    }
    LineList lines{FormatIsoDate(day_)};
    for (const auto& [key, times] : counts_) {
        lines.push_back(std::to_string(times) + " " + key);
    }
    try {
        SaveLines(files_->forSaving().path(filename::kStartAgain), lines);
    } catch (const std::exception&) {
    }
}

std::string RuleCountKey(const RulesTable& rules, int row) {
    return "rule " + RowFingerprint(rules, row);
}

std::string TaskCountKey(const std::string& taskPath) {
    return "task " + taskPath;
}

}  // namespace quorvane::timekeep
