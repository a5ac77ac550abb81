/*
 * Passes each order request through RunBlocking to the wrapped service and returns the body that
 * the lambda filled in.
 */
#include "timekeep/gui/network_waits.h"

#include "gui_common/blocking_call.h"

namespace quorvane::timekeep {

std::string BackgroundOrderService::ask(const std::string& url) {
    std::string body;
    gui::RunBlocking([&](gui::BlockingCall&) { body = service_->ask(url); });
    return body;
}

}  // namespace quorvane::timekeep
