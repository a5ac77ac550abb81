#pragma once

#include "shared/line_list.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Reports that were dealt with but still lie where the modules left them,
// because this user may not remove them: one a module wrote while running
// elevated, or an earlier version left. Each is known by its path, size and
// time, so that it is never mailed or copied again, while a new report of
// the same name is.
namespace quorvane::timekeep {

struct ReportStamp {
    std::string path;  // as code page 1251 text: a key, never opened
    std::uintmax_t size = 0;
    long long time = 0;  // last write, in the file system's own ticks

    bool operator==(const ReportStamp&) const = default;
};

// None when the file cannot be looked at.
std::optional<ReportStamp> StampOf(const std::filesystem::path& path);

class DeliveredReports {
public:
    // A missing file holds none. Throws FileError when it is there but
    // cannot be read: without it every such report would go out again.
    static DeliveredReports Load(const std::filesystem::path& file);

    bool holds(const ReportStamp& stamp) const;
    void add(ReportStamp stamp);
    // Forgets every report but these: the others are gone or were replaced.
    void keepOnly(const std::vector<ReportStamp>& present);
    bool changed() const { return changed_; }
    // Throws FileError.
    void save(const std::filesystem::path& file);

private:
    std::vector<ReportStamp> stamps_;
    bool changed_ = false;
};

}  // namespace quorvane::timekeep
