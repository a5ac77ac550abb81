#pragma once

#include <functional>

// Blocking work (a network transfer, a large copy) off the GUI thread: the
// job runs on a worker thread while the caller waits in a local event loop,
// so the window repaints and answers input meanwhile. The job never touches
// widgets; it hands GUI work back through post(). Events are never processed
// inside the job's own callbacks, so GUI code cannot re-enter a transfer that
// is still running. The caller must keep its own handler from starting again
// (disable its button) while it waits.
namespace quorvane::gui {

class BlockingCall {
public:
    virtual ~BlockingCall() = default;
    // Runs fn on the GUI thread, in posting order, before RunBlocking
    // returns. Safe to call from the worker.
    virtual void post(std::function<void()> fn) = 0;
};

// Runs job on a worker thread and returns when it has finished; an exception
// the job throws is thrown again here. Call from the GUI thread only.
void RunBlocking(const std::function<void(BlockingCall& call)>& job);

}  // namespace quorvane::gui
