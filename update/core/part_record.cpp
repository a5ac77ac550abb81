#include "update/core/part_record.h"

#include "update/core/download.h"

#include <charconv>
#include <system_error>

namespace quorvane::update {

std::optional<std::int64_t> ParseNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<PartRecord> ParsePartRecord(const LineList& lines) {
    if (lines.size() != 5 || lines[0] != kPartRecordMark) {
        return std::nullopt;
    }
    const auto total = ParseNumber(lines[3]);
    const auto started = ParseNumber(lines[4]);
    if (!total || !started || lines[2].empty()) {
        return std::nullopt;
    }
    return PartRecord{lines[1], lines[2], *total, *started};
}

bool PartMayBeContinued(const PartRecord& record, std::int64_t partBytes,
                        const std::string& siteUrl, std::int64_t now) {
    if (record.site != siteUrl || record.started < 0 || record.started > now) {
        return false;
    }
    // Compared as a difference only once both are known sane, so a record's
    // huge numbers cannot overflow it.
    return now - record.started <= kPartMaxAgeSeconds && partBytes > 0 && partBytes < record.total;
}

// A strong ETag names one version of the file; a weak one may not be used
// for a range, so the date stands in for it.
std::string Validator(const platform::HttpAnswer& answer) {
    const std::string etag = answer.header("ETag");
    if (!etag.empty() && etag.rfind("W/", 0) != 0) {
        return etag;
    }
    return answer.header("Last-Modified");
}

bool IsTheRest(const std::string& contentRange, std::int64_t offset, std::int64_t total) {
    const std::string expected = "bytes " + std::to_string(offset) + "-" +
                                 std::to_string(total - 1) + "/" + std::to_string(total);
    return contentRange == expected;
}

}  // namespace quorvane::update
