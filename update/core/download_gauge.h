#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

// What the updater's gauge shows of the archive as it arrives.
namespace quorvane::update {

// The share of total that bytes make, held at 100; without a total the
// fixed scale of GaugePercent(bytes).
int GaugePercent(std::int64_t bytes, std::int64_t total);

struct GaugeReading {
    int percent = 0;            // 0 ... 100
    std::int64_t bytes = 0;     // here so far, a part kept from an earlier try included
    std::int64_t total = 0;     // the length the site announced; 0 when it announced none
    double bytesPerSecond = 0;  // 0 until there is enough to measure
    // With a length, a speed and something still to come only.
    std::optional<std::int64_t> secondsLeft;
};

// Follows one download of the archive. With a length the gauge is the share
// already here; without one it keeps the fixed scale of GaugePercent. The
// speed counts only what arrived in this run over the last few seconds, so
// a resumed part neither counts as speed nor is a pause forgotten at once.
class DownloadGauge {
public:
    using Clock = std::chrono::steady_clock;

    // The length of the whole archive, as announced for this try.
    void setTotal(std::int64_t total);
    // Bytes of the archive here at the given moment; fewer than before
    // means the download started afresh.
    void update(std::int64_t bytes, Clock::time_point at);
    GaugeReading reading() const;

private:
    struct Sample {
        Clock::time_point at;
        std::int64_t bytes = 0;
    };
    std::int64_t total_ = 0;
    std::int64_t bytes_ = 0;
    std::deque<Sample> samples_;
};

// Speed is measured over about this long a span of samples...
inline constexpr std::chrono::milliseconds kGaugeSpeedWindow{5000};
// ... and not told before this much of one has passed.
inline constexpr std::chrono::milliseconds kGaugeSpeedMinimum{500};

}  // namespace quorvane::update
