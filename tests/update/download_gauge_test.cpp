// The gauge's share, speed and time left: worked from given moments, and
// followed on a loopback site that sends the archive at a known pace.
#include "download_fixture.h"

#include "platform/http_client.h"
#include "update/core/download_gauge.h"
#include "zip_maker.h"

#include <chrono>
#include <vector>

namespace quorvane::update {
namespace {

using namespace test_download;
using namespace std::chrono_literals;
using test::ReadBytes;
using test::WriteBytes;

TEST(DownloadGauge, TellsShareSpeedAndTimeLeft) {
    struct Sample {
        std::chrono::milliseconds at;
        std::int64_t bytes;
    };
    // In the last-seconds case the gauge has 1000 bytes at 11 s and 11000 at 16 s, so 10000 bytes
    // in 5 s make 2000 a second; the slow first ten seconds no longer count. Bytes that fall back,
    // 800 to 0, begin a new measurement, and the 200 ms after that are too short to give a speed.
    const struct {
        const char* what;
        std::int64_t total;
        std::vector<Sample> samples;
        int percent;
        double bytesPerSecond;
        // Empty when there is no length, no speed or nothing left. A part of a second counts up:
        // 89000 bytes at 2000 a second are 44.5 s, told as 45.
        std::optional<std::int64_t> secondsLeft;
    } cases[] = {
        {"share of the length", 1000, {{0ms, 0}, {1000ms, 250}}, 25, 250, 3},
        {"no length: the fixed scale", 0, {{0ms, 0}, {1000ms, 215000}}, 50, 215000, {}},
        {"a resumed part is no speed", 1000, {{0ms, 500}}, 50, 0, {}},
        {"... only what follows it", 1000, {{0ms, 500}, {1000ms, 600}}, 60, 100, 4},
        {"too short to measure", 1000, {{0ms, 0}, {100ms, 100}}, 10, 0, {}},
        {"a stall brings the speed down",
         100000,
         {{0ms, 0}, {5000ms, 5000}, {6000ms, 5000}, {11000ms, 5000}},
         5,
         0,
         {}},
        {"the speed of the last seconds",
         100000,
         {{0ms, 0}, {10000ms, 1000}, {11000ms, 1000}, {16000ms, 11000}},
         11,
         2000,
         45},
        {"started afresh", 1000, {{0ms, 0}, {1000ms, 800}, {1200ms, 0}, {1400ms, 100}}, 10, 0, {}},
        {"more than announced", 1000, {{0ms, 0}, {1000ms, 1200}}, 100, 1200, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadGauge gauge;
        gauge.setTotal(c.total);
        // The clock's epoch stands for moment zero, so the results hang on the sample offsets
        // alone and not on how fast the test runs.
        const DownloadGauge::Clock::time_point start;
        for (const Sample& sample : c.samples) {
            gauge.update(sample.bytes, start + sample.at);
        }
        const GaugeReading reading = gauge.reading();
        EXPECT_EQ(reading.percent, c.percent);
        EXPECT_DOUBLE_EQ(reading.bytesPerSecond, c.bytesPerSecond);
        EXPECT_EQ(reading.secondsLeft, c.secondsLeft);
        EXPECT_EQ(reading.total, c.total);
        // The byte count is not capped as the share is: 1200 of 1000 reads 100 percent but still
        // 1200 bytes.
        EXPECT_EQ(reading.bytes, c.samples.back().bytes);
    }
}

// About 400 KB, sent 20,000 bytes every 100 ms: 200,000 bytes a second.
class PacedDownloadTest : public DownloadTest {
protected:
    static constexpr double kPace = 200000;

    void SetUp() override {
        DownloadTest::SetUp();
        limits_ = {1000, 3000};
        test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", Pattern(400000), true}});
        // Read back because the tests compare with the size of the zip itself, not with the 400000
        // bytes packed in it.
        archive_ = ReadBytes(server_.root() / "qorb.zip");
        WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
    }

    void serve(const std::string& words) { WriteBytes(server_.root() / "qorb.zip.serve", words); }

    // The download with the gauge following it as the window's does.
    void follow() {
        test::CurrentDirGuard cwd(work_);
        DownloadGauge gauge;
        DownloadCallbacks callbacks;
        callbacks.archiveLength = [&](std::int64_t total) {
            lengths_.push_back(total);
            gauge.setTotal(total);
        };
        callbacks.archiveProgress = [&](std::int64_t bytes) {
            gauge.update(bytes, DownloadGauge::Clock::now());
            readings_.push_back(gauge.reading());
        };
        // Cleared for each run, so that after a broken download and its resumption the first
        // reading and the list of lengths belong to the second run alone.
        readings_.clear();
        lengths_.clear();
        DownloadUpdate(server_.url(""), work_.string(), callbacks, limits_);
    }

    // However the machine is loaded, the client cannot be faster than the
    // site sends; a part already here must never count as speed.
    void expectSpeedsWithinThePace() {
        // Without this flag a gauge that never gave a speed would pass the loop, which skips
        // readings of zero. The last reading is used below, so callers first assert that there are
        // readings.
        bool measured = false;
        for (const GaugeReading& reading : readings_) {
            if (reading.bytesPerSecond > 0) {
                measured = true;
                EXPECT_LT(reading.bytesPerSecond, kPace * 1.5) << "at " << reading.bytes;
            }
        }
        EXPECT_TRUE(measured);
        EXPECT_GT(readings_.back().bytesPerSecond, kPace / 4);
    }

    std::string archive_;
    std::vector<GaugeReading> readings_;
    std::vector<std::int64_t> lengths_;
};

TEST_F(PacedDownloadTest, TheGaugeIsTheShareOfTheAnnouncedLengthAndTheSpeedThePace) {
    serve("pace=20000,100");
    follow();

    const auto total = static_cast<std::int64_t>(archive_.size());
    EXPECT_EQ(lengths_.back(), total);
    ASSERT_FALSE(readings_.empty());
    for (std::size_t i = 1; i < readings_.size(); ++i) {
        EXPECT_GE(readings_[i].percent, readings_[i - 1].percent);
        // The division rounds down, so 399,999 of 400,000 bytes is still 99 percent and 100
        // appears only when the whole archive is here.
        EXPECT_EQ(readings_[i].percent, readings_[i].bytes * 100 / total);
    }
    EXPECT_EQ(readings_.back().percent, 100);
    EXPECT_EQ(readings_.back().bytes, total);
    EXPECT_FALSE(readings_.back().secondsLeft) << "nothing left to wait for";
    expectSpeedsWithinThePace();
    // Halfway the time left is about the other half at that pace.
    for (const GaugeReading& reading : readings_) {
        // Only the first such reading is checked. About 200,000 bytes remain at 200,000 a second,
        // so roughly one second; the limit of 5 leaves room for a slow machine.
        if (reading.percent >= 50 && reading.secondsLeft) {
            EXPECT_GE(*reading.secondsLeft, 1);
            EXPECT_LE(*reading.secondsLeft, 5);
            break;
        }
    }
}

TEST_F(PacedDownloadTest, AResumedDownloadStartsFromItsPart) {
    const auto total = static_cast<std::int64_t>(archive_.size());
    const std::int64_t half = total / 2;
    serve("cut=" + std::to_string(half));
    EXPECT_THROW(follow(), platform::HttpError);
    // The rest of the test builds on this part: the broken run must leave exactly the first half
    // behind for the next one to continue.
    ASSERT_EQ(fs::file_size(work_ / "qorb.zip.part"), static_cast<std::uintmax_t>(half));

    serve("pace=20000,100");
    follow();

    // One call with the whole archive's length, not the length of the remaining half.
    EXPECT_EQ(lengths_, std::vector<std::int64_t>{total}) << "the length is known from the part";
    ASSERT_FALSE(readings_.empty());
    EXPECT_EQ(readings_.front().bytes, half);
    // Not simply 50: for an odd total such as 401, half is 200 and the share rounds down to 49.
    EXPECT_EQ(readings_.front().percent, half * 100 / total);
    EXPECT_EQ(readings_.back().percent, 100);
    EXPECT_EQ(ReadBytes(work_ / "qorb.zip"), archive_);
    // If the resumed half counted as speed, one second in would show about 400,000 bytes a second,
    // above the limit of 300,000.
    expectSpeedsWithinThePace();
}

}  // namespace
}  // namespace quorvane::update
