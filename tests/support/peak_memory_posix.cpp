/*
 * Reads the process's peak resident set through getrusage and returns it in bytes.
 */
#include "support/peak_memory.h"

#include <sys/resource.h>

namespace quorvane::test {

std::size_t PeakMemoryBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

}  // namespace quorvane::test
