#pragma once
// A moment as the profile keeps it: 100-nanosecond ticks since 0001-01-01 00:00:00 and a kind
// (unspecified, UTC or local). A local time is held as its UTC instant and shown in the device's
// zone, so writing one down and reading it back is the same moment even across a daylight-saving
// change or a move to another zone.
//
// Stored as the decimal text of a signed 64-bit value: bits 0-61 the ticks, bit 62 marks UTC,
// bit 63 local (then the ticks are the UTC instant, so the text is negative), neither unspecified.
// The unset time is tick 0, unspecified: it lies before every real time and is stored as "0".
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/DateTime.h"

namespace Korvane {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class TickTime {
  public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // 9999-12-31 23:59:59.9999999
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
    // 1970-01-01 00:00:00
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    TickTime() = default;

    // The device clock (engine::Platform::now), as a local time and as a UTC time.
    static TickTime Now();
    static TickTime UtcNow();
    static TickTime FromTimePoint(std::chrono::system_clock::time_point tp,
                                  DateTimeKind kind = DateTimeKind::Local);
    // The local time the device's zone gives that civil reading (the earlier one when it is ambiguous).
    static TickTime FromLocal(const DateTime& civil);
    // Ticks as a clock of that kind reads them (wall-clock ticks of the device's zone for a local
    // time). Clamped to the range of ticks.
    static TickTime FromTicks(int64_t ticks, DateTimeKind kind);

    DateTimeKind Kind() const { return kind; }
    // Anything but the unset time.
    bool IsSet() const { return kind != DateTimeKind::Unspecified || ticks != 0; }
    // Ticks as its own clock reads them: the device's wall clock for a local time.
    int64_t Ticks() const;
    // The instant in UTC ticks; an unspecified time is read as a wall-clock time of the device.
    int64_t UtcTicks() const;
    TickTime ToLocalTime() const;
    TickTime ToUniversalTime() const;
    // Calendar reading by its own clock (seconds truncated).
    DateTime Civil() const;
    int Day() const { return Civil().day; }
    std::chrono::system_clock::time_point ToTimePoint() const;

    TickTime AddTicks(int64_t t) const;
    TickTime AddSeconds(double s) const;
    TickTime AddMinutes(double m) const { return AddSeconds(m * 60.0); }
    TickTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
    TickTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
    // Seconds from a to b, instants compared (negative when b is earlier).
    static double SecondsBetween(const TickTime& a, const TickTime& b);

    int64_t ToBinary() const;
    // Nothing when the value is outside the range of ticks.
    static std::optional<TickTime> FromBinary(int64_t data);
    // The stored text, and its reading: nothing for text that is not a 64-bit decimal number or
    // a value outside the range.
    std::string ToText() const;
    static std::optional<TickTime> Parse(std::string_view text);

    // Instants are compared; the unset time lies before every other.
    std::strong_ordering operator<=>(const TickTime& o) const;
    bool operator==(const TickTime& o) const { return (*this <=> o) == 0; }

    // "2024-03-01 09:00:00.0000000 (local)", for logs and test messages.
    std::string ToString() const;

  private:
    // UTC ticks for UTC and local times, wall-clock ticks for unspecified ones.
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};

}  // namespace Korvane
