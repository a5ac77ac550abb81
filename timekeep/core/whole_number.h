#pragma once

#include <optional>
#include <string_view>

namespace quorvane::timekeep {

// A decimal whole number: an optional sign and digits, nothing else (no
// blanks). Cells, settings lines and registry values that are anything else
// read as "no number"; each caller decides what that means.
std::optional<long long> ParseWholeNumber(std::string_view text);

}  // namespace quorvane::timekeep
