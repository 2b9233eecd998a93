/*
 * Converts between calendar dates, day counts and clock readings. Arithmetic turns the date and
 * time into one count of seconds, shifts it and splits it again, so carries over months and leap
 * years need no special cases. Only FromTimePoint and ToTimePoint involve the time zone.
 */
#include "board/DateTime.h"

#include <fmt/format.h>

#include <ctime>

#include "engine/Platform.h"

namespace Korvane {

namespace {
// Civil-date <-> day-count conversions on the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // 2024-03-01 gives era 5, year 24 of the era and day 0 of the year: 5 * 146097 + 8766 - 719468
    // = 19783.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing by 365; without them the last days of an
    // era would land in the wrong year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// Rounds down where C++ division rounds towards zero: -1 / 86400 gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point tp) {
    const std::time_t t = std::chrono::system_clock::to_time_t(tp);
    std::tm tm{};
    localtime_r(&t, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

DateTime DateTime::Now() { return FromTimePoint(engine::Platform::now()); }

std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

DateTime DateTime::Date() const { return DateTime{year, month, day, 0, 0, 0}; }

int64_t DateTime::DaysFromEpoch() const {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

DateTime DateTime::FromDaysFromEpoch(int64_t days) {
    DateTime r;
    CivilFromDays(days, r.year, r.month, r.day);
    return r;
}

DateTime DateTime::AddSeconds(int64_t seconds) const {
    const int64_t total = DaysFromEpoch() * 86400 + hour * 3600 + minute * 60 + second + seconds;
    const int64_t days = FloorDiv(total, 86400);
    // Rounding down keeps this within 0..86399 even before 1970: a total of -1 gives day -1 and
    // 86399, which is 1969-12-31 23:59:59.
    const int64_t rest = total - days * 86400;
    DateTime r = FromDaysFromEpoch(days);
    r.hour = static_cast<int>(rest / 3600);
    r.minute = static_cast<int>(rest / 60 % 60);
    r.second = static_cast<int>(rest % 60);
    return r;
}

DateTime DateTime::AddDays(int64_t days) const { return AddSeconds(days * 86400); }
DateTime DateTime::AddHours(int64_t hours) const { return AddSeconds(hours * 3600); }

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

}  // namespace Korvane
