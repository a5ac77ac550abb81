#pragma once

#include <cstddef>

namespace quorvane::test {

// The most memory this process has held at once so far (its peak resident
// set, or peak working set on Windows), in bytes.
std::size_t PeakMemoryBytes();

}  // namespace quorvane::test
