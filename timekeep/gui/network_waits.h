#pragma once

#include "timekeep/core/server_tasks.h"

#include <memory>

// The scheduler's network waits run off the window's thread: the window
// keeps answering and repainting while the order service takes its time.
// (Reports are mailed from a thread of their own: BackgroundDelivery.)
namespace quorvane::timekeep {

class BackgroundOrderService : public OrderService {
public:
    explicit BackgroundOrderService(std::unique_ptr<OrderService> service)
        : service_(std::move(service)) {}
    std::string ask(const std::string& url) override;

private:
    std::unique_ptr<OrderService> service_;
};

}  // namespace quorvane::timekeep
