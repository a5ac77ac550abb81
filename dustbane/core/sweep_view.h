#pragma once

#include <cstdint>

// What a sweep shows while it runs. The window implements it; the sweep
// decides how often (see Sweep), so a view never has to throttle itself. The
// calls come on the thread that runs the sweep.
namespace quorvane::dustbane {

class SweepView {
public:
    virtual ~SweepView() = default;

    // The counters after the entries walked so far.
    virtual void ShowCounts(std::uint64_t fileCount, std::uint64_t totalSize) = 0;
    // 0 to 100; called only when the value changes.
    virtual void ShowGauge(int percent) = 0;
    // Lets a window that runs the sweep on its own thread handle what is
    // pending (paint, Stop, close).
    virtual void ProcessEvents() = 0;
};

}  // namespace quorvane::dustbane
