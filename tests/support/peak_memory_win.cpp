#include "support/peak_memory.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace quorvane::test {

std::size_t PeakMemoryBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

}  // namespace quorvane::test
