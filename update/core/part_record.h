#pragma once

#include "platform/http_client.h"
#include "shared/line_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Whether a part of the archive that an earlier try left may be continued,
// and what the site's answers say about it: the readers of the part's
// record and of the answer's headers, free of files and the network.
namespace quorvane::update {

// What the record beside a part says about it.
struct PartRecord {
    std::string site;
    std::string validator;
    std::int64_t total = 0;
    std::int64_t started = 0;
};

// A whole decimal number and nothing else.
std::optional<std::int64_t> ParseNumber(std::string_view text);

// The record's lines, when they are one.
std::optional<PartRecord> ParsePartRecord(const LineList& lines);

// A part of partBytes for siteUrl may be continued at `now` (seconds since
// 1970): the record is this site's, less than a day old, and the part is
// neither empty nor already as long as the archive.
bool PartMayBeContinued(const PartRecord& record, std::int64_t partBytes,
                        const std::string& siteUrl, std::int64_t now);

// The answer's validator: its strong ETag, else its Last-Modified.
std::string Validator(const platform::HttpAnswer& answer);

// "bytes FIRST-LAST/TOTAL" of a 206 answer is the rest of this part.
bool IsTheRest(const std::string& contentRange, std::int64_t offset, std::int64_t total);

}  // namespace quorvane::update
