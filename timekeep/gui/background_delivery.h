#pragma once

#include "timekeep/core/local_time.h"
#include "timekeep/core/report_delivery.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/scheduler_settings.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A report's delivery runs on a thread of its own beside the minute tick, so
// that no server can hold the schedule: the tick starts it and goes on, and
// what it logged comes back to the window's thread when it ends.
namespace quorvane::timekeep {

struct DeliveryJob {
    SchedulerFiles files;
    SchedulerSettings settings;     // as they were when the tick started it
    MailTransport* mail = nullptr;  // none: the mail clients themselves
    MailPorts ports;
    DateText shortDate = DefaultShortDate;
    LocalDateTime moment;  // the tick's, which its log lines carry
};

struct DeliveryEnd {
    LocalDateTime moment;
    std::vector<std::string> events;   // each a log line's text after the time stamp, oldest first
    std::optional<std::string> error;  // a step that failed without a log line of its own
    std::vector<std::pair<std::string, DeliveryOutcome>> outcomes;  // by report name
    Reason errorReason;  // the error's kind and arguments, for the window
};

class BackgroundDelivery : public QObject {
public:
    BackgroundDelivery() = default;
    ~BackgroundDelivery() override;  // stops a delivery that still runs
    BackgroundDelivery(const BackgroundDelivery&) = delete;
    BackgroundDelivery& operator=(const BackgroundDelivery&) = delete;

    bool running() const { return running_; }
    // Starts the job unless a delivery still runs; false when one does.
    bool start(DeliveryJob job);
    // Ends a running delivery at once: its mail exchange is cut and its
    // report stays where it lies for the next run. One that had already
    // ended is told through onEnded first.
    void stop();

    // On the window's thread, once a delivery has ended by itself.
    std::function<void(const DeliveryEnd&)> onEnded;

private:
    void takeEnd();

    std::thread worker_;
    std::atomic<bool> stopping_{false};
    bool running_ = false;
    std::mutex mutex_;
    std::optional<DeliveryEnd> ended_;  // written by the worker as it ends
    DirectMailTransport direct_;
};

}  // namespace quorvane::timekeep
