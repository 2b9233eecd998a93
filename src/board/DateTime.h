#pragma once
// A local civil date and time, as the device clock shows it. Arithmetic is done on the civil
// calendar (no time zone involved), so "tomorrow at 09:00" is always the next calendar day.
#include <chrono>
#include <compare>
#include <cstdint>
#include <string>

namespace Korvane {

struct DateTime {
    int year = 1;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59

    // Local time of a clock reading (localtime_r).
    static DateTime FromTimePoint(std::chrono::system_clock::time_point tp);
    // The device's local time now (engine::Platform::now).
    static DateTime Now();
    // Back to a clock reading, read as local time (mktime).
    std::chrono::system_clock::time_point ToTimePoint() const;

    // Midnight of the same day.
    DateTime Date() const;
    DateTime AddDays(int64_t days) const;
    DateTime AddHours(int64_t hours) const;
    DateTime AddSeconds(int64_t seconds) const;

    // Days since 1970-01-01 of the civil date (negative before it).
    int64_t DaysFromEpoch() const;
    static DateTime FromDaysFromEpoch(int64_t days);

    // "2024-03-01 09:00:00"
    std::string ToString() const;

    auto operator<=>(const DateTime&) const = default;
};

}  // namespace Korvane
