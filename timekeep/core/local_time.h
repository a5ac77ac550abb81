#pragma once

#include <compare>
#include <functional>
#include <string>

// The local calendar date and time as the scheduler sees it. The clock is
// injected so that every due test can be run at any date.
namespace quorvane::timekeep {

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1 ... 12
    int day = 1;    // 1 ... 31

    auto operator<=>(const LocalDate&) const = default;
};

struct LocalDateTime {
    LocalDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;

    int minuteOfDay() const { return hour * 60 + minute; }
    // Monday = 1 ... Sunday = 7.
    int weekday() const;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
};

// False for a local minute the clocks skip when they go forward: no tick
// ever reads it. Where the system cannot tell, true.
bool LocalMinuteExists(const LocalDateTime& moment);

// "YYYY-MM-DD"; the form the last-start dates are stored in.
std::string FormatIsoDate(const LocalDate& date);
// False for anything but a valid "YYYY-MM-DD".
bool ParseIsoDate(const std::string& text, LocalDate& date);

// The text a log line starts with: a date, a blank and a time. The windows
// supply the user's locale form; this default is "DD.MM.YYYY HH:MM:SS".
using TimeStampFormatter = std::function<std::string(const LocalDateTime&)>;
std::string DefaultTimeStamp(const LocalDateTime& moment);

}  // namespace quorvane::timekeep
