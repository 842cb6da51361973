/*
 * Converts calendar dates to day numbers and back, and reads the time from the system clock or
 * from a given text. Both directions count from 1 March in 400-year eras of 146097 days, which
 * puts the leap day at a year's end; kEpochDay then shifts the count. SystemClock and parse_now
 * both use day_number, so their dates compare directly.
 */
#include "runtime/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace rs {

namespace {
constexpr std::int32_t kEpochDay = 61730;  // 1 January 1970

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t days_from_civil(int y, int m, int d) {
    // January and February count to the year before: February 2024 becomes month 11 of 2023.
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is shifted first: -1 gives era -1, not
    // 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
}  // namespace

std::int32_t day_number(const Ymd& d) {
    return static_cast<std::int32_t>(days_from_civil(d.year, d.month, d.day) + kEpochDay);
}

Ymd from_day_number(std::int32_t day) {
    std::int64_t z = static_cast<std::int64_t>(day) - kEpochDay + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp + (mp < 10 ? 3 : -9);
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// The second modulo keeps negative day numbers in range: -1 gives 6.
int weekday(std::int32_t day) { return ((day % 7) + 7) % 7; }

std::int32_t SystemClock::today() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return day_number({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday});
}

std::int32_t SystemClock::time_of_day() const {
    using namespace std::chrono;
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 1000;
    // 23:59:59.99 gives 8639999.
    return (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) * 100 + static_cast<std::int32_t>(ms / 10);
}

std::optional<FixedClock> parse_now(const std::string& text) {
    int y, mo, d, h, mi;
    char tail;
    // The %c must find nothing: a character after the minutes makes six conversions and is
    // refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5)
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59)
        return std::nullopt;
    Ymd back = from_day_number(day_number({y, mo, d}));
    if (back.month != mo || back.day != d) return std::nullopt;  // 31 February and the like
    return FixedClock(day_number({y, mo, d}), (h * 3600 + mi * 60) * 100);
}

}  // namespace rs
