#include "timekeep/gui/background_delivery.h"

#include "timekeep/core/scheduler_log.h"

#include <QMetaObject>
#include <exception>
#include <memory>
#include <set>
#include <utility>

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
    job.files.heldNames =
        std::make_shared<std::set<std::string, std::less<>>>(*job.files.heldNames);
    job.settings.onBoxClicked = nullptr;
    stopping_ = false;
    worker_ = std::thread([this, job = std::move(job)]() mutable {
        DeliveryEnd end{job.moment, {}, std::nullopt, {}, {}};
        // The window's log adds the time stamp when the lines come back.
        SchedulerLog log([](const LocalDateTime&) { return std::string(); });
        log.onLineAdded = [&end](const std::string& line) { end.events.push_back(line.substr(1)); };
        DeliveryEnvironment env{
            job.files, job.settings,  log,       job.mail != nullptr ? *job.mail : direct_,
            job.ports, job.shortDate, &stopping_};
        env.onOutcome = [&end](const std::string& reportName, DeliveryOutcome outcome) {
            end.outcomes.emplace_back(reportName, outcome);
        };
        try {
            DeliverOneReport(env, job.moment);
        } catch (const platform::MailCancelled&) {
            return;  // the report stays as it was: nothing to tell
        } catch (const std::exception& error) {
            end.error = error.what();
            end.errorReason = ReasonOf(error);
        }
        {
            const std::lock_guard lock(mutex_);
            ended_ = std::move(end);
        }
        QMetaObject::invokeMethod(
            this, [this] { takeEnd(); }, Qt::QueuedConnection);
    });
    running_ = true;
    return true;
}

// A delivery that had ended by itself before the stop came is told all the
// same: its report is gone, and its line must not be.
void BackgroundDelivery::stop() {
    stopping_ = true;
    takeEnd();
}

void BackgroundDelivery::takeEnd() {
    if (worker_.joinable()) {
        worker_.join();
    }
    running_ = false;
    std::optional<DeliveryEnd> end;
    {
        const std::lock_guard lock(mutex_);
        end = std::exchange(ended_, std::nullopt);
    }
    if (end && onEnded) {
        onEnded(*end);
    }
}

}  // namespace quorvane::timekeep
