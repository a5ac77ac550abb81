#include "timekeep/gui/background_delivery.h"

#include "timekeep/core/scheduler_log.h"

#include <QMetaObject>
#include <exception>
#include <memory>
#include <set>

namespace quorvane::timekeep {

BackgroundDelivery::~BackgroundDelivery() {
    stop();
}

bool BackgroundDelivery::start(DeliveryJob job) {
    if (running_) {
        return false;
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    // The window goes on holding files and clicking boxes meanwhile: the
    // delivery works on copies of its own.
    job.files.heldNames = std::make_shared<std::set<std::string, std::less<>>>(*job.files.heldNames);
    job.settings.onBoxClicked = nullptr;
    stopping_ = false;
    worker_ = std::thread([this, job = std::move(job)]() mutable {
        DeliveryEnd end{job.moment, {}, std::nullopt};
        // The window's log adds the time stamp when the lines come back.
        SchedulerLog log([](const LocalDateTime&) { return std::string(); });
        log.onLineAdded = [&end](const std::string& line) { end.events.push_back(line.substr(1)); };
        DeliveryEnvironment env{job.files,  job.settings,
                                log,        job.mail != nullptr ? *job.mail : direct_,
                                job.ports,  job.shortDate,
                                &stopping_};
        try {
            DeliverOneReport(env, job.moment);
        } catch (const platform::MailCancelled&) {
            return;
        } catch (const std::exception& error) {
            end.error = error.what();
        }
        if (stopping_) {
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, end = std::move(end)]() mutable { ended(std::move(end)); },
            Qt::QueuedConnection);
    });
    running_ = true;
    return true;
}

void BackgroundDelivery::stop() {
    stopping_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    running_ = false;
}

void BackgroundDelivery::ended(DeliveryEnd end) {
    if (worker_.joinable()) {
        worker_.join();
    }
    if (!running_) {
        return;  // stopped meanwhile
    }
    running_ = false;
    if (onEnded) {
        onEnded(end);
    }
}

}  // namespace quorvane::timekeep
