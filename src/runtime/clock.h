// Today's date and the time of day. A date is a day number with day % 7 == 0 on a
// Sunday; a time is hundredths of a second since midnight. A fixed clock serves tests
// and the --now option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rs {

struct Ymd {
    int year, month, day;
};

// Day numbers count days, 1 January 1970 being day 61730 (a Thursday, 61730 % 7 == 4);
// only the weekday rule and the order are promised to callers.
std::int32_t day_number(const Ymd& d);
Ymd from_day_number(std::int32_t day);
int weekday(std::int32_t day);  // 0 Sunday .. 6 Saturday

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int32_t today() const = 0;      // day number
    virtual std::int32_t time_of_day() const = 0;  // hundredths since midnight
};

class SystemClock : public Clock {
public:
    std::int32_t today() const override;
    std::int32_t time_of_day() const override;
};

class FixedClock : public Clock {
public:
    FixedClock(std::int32_t day, std::int32_t time) : day_(day), time_(time) {}
    std::int32_t today() const override { return day_; }
    std::int32_t time_of_day() const override { return time_; }
    void set(std::int32_t day, std::int32_t time) { day_ = day; time_ = time; }

private:
    std::int32_t day_, time_;
};

// Parses "YYYY-MM-DD HH:MM" (the --now option).
std::optional<FixedClock> parse_now(const std::string& text);

}  // namespace rs
