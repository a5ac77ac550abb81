#pragma once

#include <string_view>

namespace quorvane::fuzz {

// The grid reader still makes every cell its size line asks for, so a size
// line of a few bytes can take gigabytes; inputs asking for more cells than
// this are passed over until the reader bounds the grid by what the file
// holds.
bool GridSizeWithinCap(std::string_view rulesFile);

}  // namespace quorvane::fuzz
