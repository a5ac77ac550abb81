#include "shared/reason.h"

namespace quorvane {

const char* EnglishPattern(ReasonKind kind) {
    switch (kind) {
#define QUORVANE_REASON_PATTERN(name, english) \
    case ReasonKind::name:                     \
        return english;
        QUORVANE_REASONS(QUORVANE_REASON_PATTERN)
#undef QUORVANE_REASON_PATTERN
        case ReasonKind::Count:
            break;
    }
    return "%1";
}

std::string FillPattern(const std::string& pattern, const std::vector<std::string>& texts) {
    std::string filled;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char mark = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        const auto index = static_cast<std::size_t>(mark - '1');
        if (pattern[at] == '%' && mark >= '1' && mark <= '9' && index < texts.size()) {
            filled += texts[index];
            ++at;
        } else {
            filled += pattern[at];
        }
    }
    return filled;
}

std::string EnglishText(const Reason& reason) {
    std::vector<std::string> texts = reason.args;
    for (const Reason& inner : reason.within) {
        texts.push_back(EnglishText(inner));
    }
    return FillPattern(EnglishPattern(reason.kind), texts);
}

Reason ReasonOf(const std::exception& error) {
    if (const auto* reasoned = dynamic_cast<const Reasoned*>(&error)) {
        return reasoned->why();
    }
    return Reason{ReasonKind::Text, {error.what()}, {}};
}

}  // namespace quorvane
