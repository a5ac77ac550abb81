#pragma once

#include "timekeep/core/report_delivery.h"
#include "timekeep/core/server_tasks.h"

#include <memory>

// The scheduler's network waits run off the window's thread: the window
// keeps answering and repainting while a mail server or the order service
// takes its time.
namespace quorvane::timekeep {

class BackgroundMailTransport : public MailTransport {
public:
    void logIn(const platform::Pop3Account& account) override;
    void send(const platform::SmtpServer& server, const platform::MailMessage& message) override;
    void sendSecurely(const platform::SecureSmtpServer& server,
                      const platform::MailMessage& message) override;

private:
    DirectMailTransport direct_;
};

class BackgroundOrderService : public OrderService {
public:
    explicit BackgroundOrderService(std::unique_ptr<OrderService> service)
        : service_(std::move(service)) {}
    std::string ask(const std::string& url) override;

private:
    std::unique_ptr<OrderService> service_;
};

}  // namespace quorvane::timekeep
