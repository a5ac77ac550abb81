/*
 * Keeps a list of reports as stamps of path, size and last-write time, and stores it as a text
 * file with one tab-separated line per stamp. Load fills the list, add and keepOnly alter it and
 * set changed_, and save writes it back and clears the flag. Stamps are compared whole, so a file
 * rewritten under the same path counts as another report.
 */
#include "timekeep/core/delivered_reports.h"

#include "shared/codepage1251.h"
#include "shared/os_calls.h"
#include "timekeep/core/save_if_changed.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quorvane::timekeep {
namespace {

namespace fs = std::filesystem;

// "size<TAB>time<TAB>path": the path last, as it may hold anything but a
// line break.
std::optional<ReportStamp> ParseLine(const std::string& line) {
    const auto first = line.find('\t');
    // With no first tab, second becomes npos as well, so the one test below catches both missing
    // tabs.
    const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) {
        return std::nullopt;
    }
    // stoull and stoll throw on text without a number or out of range; such a line is dropped and
    // the rest still load.
    try {
        ReportStamp stamp;
        stamp.size = std::stoull(line.substr(0, first));
        stamp.time = std::stoll(line.substr(first + 1, second - first - 1));
        stamp.path = line.substr(second + 1);
        return stamp;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<ReportStamp> StampOf(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = os::FileSize(path, error);
    if (error) {
        return std::nullopt;
    }
    const auto time = os::LastWriteTime(path, error);
    if (error) {
        return std::nullopt;
    }
    return ReportStamp{FromOsPath(path), size,
                       static_cast<long long>(time.time_since_epoch().count())};
}

DeliveredReports DeliveredReports::Load(const std::filesystem::path& file) {
    DeliveredReports reports;
    std::error_code error;
    // Only a definite absence gives an empty list. If the check itself fails, control goes on to
    // LoadLines rather than taking the file as missing.
    if (!os::Exists(file, error) && !error) {
        return reports;
    }
    for (const std::string& line : LoadLines(file)) {
        if (auto stamp = ParseLine(line)) {
            reports.stamps_.push_back(std::move(*stamp));
        }
    }
    return reports;
}

bool DeliveredReports::holds(const ReportStamp& stamp) const {
    return std::find(stamps_.begin(), stamps_.end(), stamp) != stamps_.end();
}

void DeliveredReports::add(ReportStamp stamp) {
    // A path with a line break would come back from the file as two broken lines, so it is not
    // recorded.
    if (!holds(stamp) && stamp.path.find_first_of("\r\n") == std::string::npos) {
        stamps_.push_back(std::move(stamp));
        changed_ = true;
    }
}

void DeliveredReports::keepOnly(const std::vector<ReportStamp>& present) {
    const auto gone = std::erase_if(stamps_, [&](const ReportStamp& stamp) {
        return std::find(present.begin(), present.end(), stamp) == present.end();
    });
    // An earlier unsaved add must stay flagged even when nothing was removed here.
    changed_ = changed_ || gone > 0;
}

void DeliveredReports::save(const std::filesystem::path& file) {
    LineList lines;
    for (const ReportStamp& stamp : stamps_) {
        lines.push_back(std::to_string(stamp.size) + '\t' + std::to_string(stamp.time) + '\t' +
                        stamp.path);
    }
    SaveLinesIfChanged(file, lines);
    // Reached only when the write did not throw, so after a failure changed() still reports
    // unsaved stamps.
    changed_ = false;
}

}  // namespace quorvane::timekeep
