/*
 * Turns a running count of received bytes into a percentage, a speed and an estimate of the time
 * left. setTotal and update store the latest figures and a short queue of timed samples; reading
 * derives everything from that state and changes none of it.
 */
#include "update/core/download_gauge.h"

#include "update/core/download.h"

#include <cmath>

namespace quorvane::update {

int GaugePercent(std::int64_t bytes, std::int64_t total) {
    if (total <= 0) {
        return GaugePercent(bytes);
    }
    if (bytes <= 0) {
        return 0;
    }
    // The product is formed only for bytes below total: 150 of 400 gives 15000 / 400, cut to 37.
    return bytes >= total ? 100 : static_cast<int>(bytes * 100 / total);
}

void DownloadGauge::setTotal(std::int64_t total) {
    total_ = total > 0 ? total : 0;
}

void DownloadGauge::update(std::int64_t bytes, Clock::time_point at) {
    // Samples from before a restart would make the byte difference, and so the speed, negative.
    if (bytes < bytes_) {
        samples_.clear();
    }
    bytes_ = bytes;
    samples_.push_back({at, bytes});
    // The oldest sample kept is the last one at or before the window's start,
    // so the span measured is never shorter than the window once it has run.
    while (samples_.size() > 2 && at - samples_[1].at >= kGaugeSpeedWindow) {
        // With samples at 0, 3, 6 and 8 s, the one at 8 s drops only the first, leaving a span of
        // 5 s.
        samples_.pop_front();
    }
}

GaugeReading DownloadGauge::reading() const {
    GaugeReading reading;
    reading.bytes = bytes_;
    reading.total = total_;
    reading.percent = GaugePercent(bytes_, total_);
    if (samples_.size() >= 2) {
        const auto span = samples_.back().at - samples_.front().at;
        if (span >= kGaugeSpeedMinimum) {
            const double seconds = std::chrono::duration<double>(span).count();
            reading.bytesPerSecond =
                static_cast<double>(samples_.back().bytes - samples_.front().bytes) / seconds;
        }
    }
    const std::int64_t rest = total_ > bytes_ ? total_ - bytes_ : 0;
    if (rest > 0 && reading.bytesPerSecond > 0) {
        // Rounded up, so unfinished work never shows 0 seconds: 1000 bytes at 300 a second give 4.
        reading.secondsLeft = static_cast<std::int64_t>(
            std::ceil(static_cast<double>(rest) / reading.bytesPerSecond));
    }
    return reading;
}

}  // namespace quorvane::update
