// The resume decision and the answer heads it reads: the part's record
// ("qorb.zip.part.txt"), the lines of the site's answer (status lines and
// headers: Content-Range, ETag, Last-Modified) and the part's size.
#include "platform/http_client.h"
#include "shared/line_list.h"
#include "support/fuzz_support.h"
#include "update/core/part_record.h"

#include <cstring>
#include <string>

using namespace quorvane;
using namespace quorvane::update;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 3);
    const std::string_view recordBytes = parts.empty() ? std::string_view() : parts[0];
    const std::string_view answerBytes = parts.size() > 1 ? parts[1] : std::string_view();
    std::int64_t partBytes = 0;
    if (parts.size() > 2) {
        std::memcpy(&partBytes, parts[2].data(), std::min(parts[2].size(), sizeof partBytes));
    }

    const std::string path = fuzz::WriteScratchFile("qorb.zip.part.txt", recordBytes);
    const std::optional<PartRecord> record = ParsePartRecord(LoadLines(path));

    // The answer's head, one line at a time as the client gets it.
    platform::HttpAnswer answer;
    std::string_view rest = answerBytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end == std::string_view::npos ? end : end + 1);
        if (platform::ReadAnswerLine(line, answer)) {
            fuzz::Check(answer.headers.empty(), "a status line kept the last answer's headers");
            fuzz::Check(answer.status >= 0 && answer.status <= 999, "a status out of range");
        }
        rest.remove_prefix(line.size());
    }
    const std::string validator = Validator(answer);
    fuzz::Check(validator.rfind("W/", 0) != 0 || validator == answer.header("Last-Modified"),
                "a weak ETag was taken as a validator");

    if (record) {
        const bool continued =
            PartMayBeContinued(*record, partBytes, record->site, record->started);
        fuzz::Check(!continued || (partBytes > 0 && partBytes < record->total),
                    "a part that is empty or whole was to be continued");
        fuzz::Check(!PartMayBeContinued(*record, partBytes, record->site + "x", record->started),
                    "a part of another site was to be continued");
    }
    return 0;
}
