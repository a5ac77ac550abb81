#pragma once

#include <cstdint>
#include <functional>

// What a sweep shows while it runs. The window implements it; the sweep
// decides how often (see Sweep), so a view never has to throttle itself.
namespace quorvane::dustbane {

class SweepView {
public:
    virtual ~SweepView() = default;

    // The counters after the entries walked so far.
    virtual void ShowCounts(std::uint64_t fileCount, std::uint64_t totalSize) = 0;
    // 0 to 100; called only when the value changes.
    virtual void ShowGauge(int percent) = 0;
    // Lets the window handle what is pending (paint, Stop, close).
    virtual void ProcessEvents() = 0;
    // Runs a step that cannot stop for events on the way (saving the lists)
    // and returns when it is done, passing on what it throws. A window runs
    // it aside and stays live meanwhile; by default it runs right here.
    virtual void RunBlocking(const std::function<void()>& step) { step(); }
};

}  // namespace quorvane::dustbane
