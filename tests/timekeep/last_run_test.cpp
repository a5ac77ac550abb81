/*
 * Feeds hand-written scheduler logs to LastRunOf and checks what it reads back for one rule: the
 * minute of its newest start, whether that start was made by hand, and whether an unfinished end
 * or a giving up was logged since. The logs stand newest line first, so what followed a start is
 * listed above it. One loop runs the table of cases and names the case when a check fails.
 */
#include "timekeep/core/last_run.h"

#include <gtest/gtest.h>

namespace quorvane::timekeep {
namespace {

// The stamp is the time of the start line cut to the minute, so 10:00:05 gives 10:00. The by-hand
// line belongs to the start although it stands below it, as the older of the two.
TEST(LastRunOf, TheNewestStartOfTheRuleAndWhatTheLogSaysSince) {
    const std::string a = " C:\\S\\a.vsq";
    const struct {
        const char* what;
        LineList log;
        std::optional<LocalDate> day;
        std::string stamp;
        bool byHand, ended, givenUp, never;
    } cases[] = {
        {"never", {}, {}, "", false, false, false, true},
        {"the log no longer has it",
         {"14.12.2026 10:00:05 C:\\S\\b.vsq started"},
         LocalDate{2026, 12, 14},
         "",
         false,
         false,
         false,
         false},
        {"started",
         {"14.12.2026 10:00:05" + a + " started"},
         {},
         "14.12.2026 10:00",
         false,
         false,
         false,
         false},
        {"the newest start",
         {"15.12.2026 09:30:01" + a + " started", "14.12.2026 10:00:05" + a + " started"},
         LocalDate{2026, 12, 15},
         "15.12.2026 09:30",
         false,
         false,
         false,
         false},
        {"ended after it",
         {"14.12.2026 10:02:00" + a + ": vostrel ended without finishing (exit code 5)",
          "14.12.2026 10:00:05" + a + " started"},
         {},
         "14.12.2026 10:00",
         false,
         true,
         false,
         false},
        {"an end before it was an earlier run's",
         {"15.12.2026 10:00:05" + a + " started",
          "14.12.2026 10:02:00" + a + ": vostrel ended without finishing (exit code 5)"},
         {},
         "15.12.2026 10:00",
         false,
         false,
         false,
         false},
        {"another project's end",
         {"14.12.2026 10:02:00 C:\\S\\b.vsq: vostrel ended without finishing (exit code 5)",
          "14.12.2026 10:00:05" + a + " started"},
         {},
         "14.12.2026 10:00",
         false,
         false,
         false,
         false},
        {"by hand",
         {"14.12.2026 10:00:05" + a + " started", "14.12.2026 10:00:05" + a + ": started by hand"},
         {},
         "14.12.2026 10:00",
         true,
         false,
         false,
         false},
        {"given up",
         {"14.12.2026 10:09:00" + a +
              ": given up: vostrel ended without finishing 4 times in a row and is not started "
              "again for it",
          "14.12.2026 10:09:00" + a + ": vostrel ended without finishing (exit code 5)",
          "14.12.2026 10:07:00" + a + " started", "14.12.2026 10:07:00" + a + ": started by hand"},
         {},
         "14.12.2026 10:07",
         true,
         true,
         true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LastRun run = LastRunOf(c.log, "C:\\S\\a.vsq", c.day);
        EXPECT_EQ(run.stamp, c.stamp);
        EXPECT_EQ(run.byHand, c.byHand);
        EXPECT_EQ(run.endedUnfinished, c.ended);
        EXPECT_EQ(run.givenUp, c.givenUp);
        EXPECT_EQ(run.never(), c.never);
        // Without a start line the day passed in is all there is to go by, and it has to come back
        // unchanged: 14 December in the second case, nothing in the first, which is why only the
        // first is never().
        if (c.stamp.empty()) {
            EXPECT_EQ(run.day, c.day);
        }
    }
}

}  // namespace
}  // namespace quorvane::timekeep
