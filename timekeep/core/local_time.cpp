/*
 * Supplies the local date and time of the system clock, the weekday of a date, a test for minutes
 * that a clock change skips, and conversions between dates and text. Weekdays and date checks use
 * the chrono calendar, which knows no time zone, while the clock and the skipped-minute test go
 * through the system's local time rules.
 */
#include "timekeep/core/local_time.h"

#include "shared/os_calls.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace quorvane::timekeep {

// Monday is 1 and Sunday 7, so 14.12.2026 gives 1. The date must be a real one.
int LocalDateTime::weekday() const {
    using namespace std::chrono;
    const year_month_day ymd{year{date.year}, month{static_cast<unsigned>(date.month)},
                             day{static_cast<unsigned>(date.day)}};
    return static_cast<int>(std::chrono::weekday{sys_days{ymd}}.iso_encoding());
}

LocalDateTime SystemClock::now() const {
    // The time is read once, so all fields belong to the same moment, even at midnight.
    const std::tm parts = os::LocalParts(std::time(nullptr));
    LocalDateTime moment;
    moment.date = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
    moment.hour = parts.tm_hour;
    moment.minute = parts.tm_min;
    moment.second = parts.tm_sec;
    return moment;
}

bool LocalMinuteExists(const LocalDateTime& moment) {
    std::tm parts{};
    parts.tm_year = moment.date.year - 1900;
    parts.tm_mon = moment.date.month - 1;
    parts.tm_mday = moment.date.day;
    parts.tm_hour = moment.hour;
    parts.tm_min = moment.minute;
    // A negative value lets mktime work out whether summer time applies at that moment.
    parts.tm_isdst = -1;
    const std::time_t when = std::mktime(&parts);
    // mktime returns -1 for a time it cannot represent; the minute then counts as existing.
    if (when == static_cast<std::time_t>(-1)) {
        return true;
    }
    // A skipped minute comes back moved by the size of the gap.
    const std::tm back = os::LocalParts(when);
    // If clocks jump from 02:00 to 03:00, 02:30 comes back with another hour and the result is
    // false.
    return back.tm_mday == moment.date.day && back.tm_hour == moment.hour &&
           back.tm_min == moment.minute;
}

std::string FormatIsoDate(const LocalDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool ParseIsoDate(const std::string& text, LocalDate& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    // With digits alone in these places, stoi below can neither throw nor accept a sign or blank.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    const LocalDate parsed{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)),
                           std::stoi(text.substr(8, 2))};
    using namespace std::chrono;
    const year_month_day ymd{year{parsed.year}, month{static_cast<unsigned>(parsed.month)},
                             day{static_cast<unsigned>(parsed.day)}};
    // Refuses days the calendar lacks, such as 2026-02-30. The caller's date is set only after
    // this test.
    if (!ymd.ok()) {
        return false;
    }
    date = parsed;
    return true;
}

std::string DefaultTimeStamp(const LocalDateTime& moment) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", moment.date.day,
                  moment.date.month, moment.date.year, moment.hour, moment.minute, moment.second);
    return text;
}

}  // namespace quorvane::timekeep
