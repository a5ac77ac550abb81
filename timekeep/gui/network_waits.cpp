/*
 * Forwards each mail and order service call to a wrapped object that does the work, inside a
 * function handed to RunBlocking.
 */
#include "timekeep/gui/network_waits.h"

#include "gui_common/blocking_call.h"

namespace quorvane::timekeep {

void BackgroundMailTransport::logIn(const platform::Pop3Account& account) {
    gui::RunBlocking([&](gui::BlockingCall&) { direct_.logIn(account); });
}

void BackgroundMailTransport::send(const platform::SmtpServer& server,
                                   const platform::MailMessage& message) {
    gui::RunBlocking([&](gui::BlockingCall&) { direct_.send(server, message); });
}

void BackgroundMailTransport::sendSecurely(const platform::SecureSmtpServer& server,
                                           const platform::MailMessage& message) {
    gui::RunBlocking([&](gui::BlockingCall&) { direct_.sendSecurely(server, message); });
}

// The lambda fills the local body by reference, so RunBlocking must not return until the call has
// finished; the other wrappers pass their arguments the same way.
std::string BackgroundOrderService::ask(const std::string& url) {
    std::string body;
    gui::RunBlocking([&](gui::BlockingCall&) { body = service_->ask(url); });
    return body;
}

}  // namespace quorvane::timekeep
