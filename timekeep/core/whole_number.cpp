/*
 * Reads a whole text as a signed decimal with std::from_chars, which ignores the locale and throws
 * nothing.
 */
#include "timekeep/core/whole_number.h"

#include <charconv>

namespace quorvane::timekeep {

std::optional<long long> ParseWholeNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars accepts a minus but no plus; without this test "+-5" would read as -5.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "12a" stops early and a value beyond long long sets the error.
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace quorvane::timekeep
