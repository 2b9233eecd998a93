/*
 * Converts moments between the device clock, civil readings, tick counts and the packed number
 * that is stored. UTC and local times both hold UTC ticks, and the zone offset is looked up again
 * when a local time is read through Ticks(). Comparison, differences and ToTimePoint() go through
 * UtcTicks(), so values of different kinds meet on one scale. The wall reading of a local time and
 * the instant of an unspecified one therefore depend on the device's zone at the moment of the
 * call.
 */
#include "profile/TickTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>

#include "engine/Platform.h"

namespace Korvane {

namespace {

constexpr uint64_t kLocalBit = 1ull << 63;
constexpr uint64_t kUtcBit = 1ull << 62;
// MaxTicks is about 3.16e18 and 2^62 about 4.61e18, so a tick count fits in the low 62 bits and
// leaves both flags free.
constexpr uint64_t kTicksMask = kUtcBit - 1;
// Where negative UTC ticks of a local time wrap in the stored form.
constexpr int64_t kTicksCeiling = static_cast<int64_t>(kUtcBit);
constexpr int64_t kEpochDays = TickTime::UnixEpochTicks / TickTime::TicksPerDay;  // 719162
// Further than any zone is from UTC.
constexpr int64_t kMaxOffset = 15 * 3600 * TickTime::TicksPerSecond;

// Rounds towards minus infinity, where plain division rounds towards zero: FloorDiv(-1, 10) is -1,
// not 0. Moments before 1970 need this to land in the right second.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t Clamp(int64_t t) { return std::clamp<int64_t>(t, 0, TickTime::MaxTicks); }

// The device zone's offset from UTC at that UTC instant, in ticks.
int64_t OffsetAtUtc(int64_t utcTicks) {
    const std::time_t t =
        static_cast<std::time_t>(FloorDiv(utcTicks - TickTime::UnixEpochTicks, TickTime::TicksPerSecond));
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    return static_cast<int64_t>(tm.tm_gmtoff) * TickTime::TicksPerSecond;
}

// The UTC instant the device's wall clock shows as wallTicks; the earlier one of two when the
// clock was set back, the reading before the jump when it skipped that time.
int64_t WallToUtc(int64_t wall) {
    // Samples the offset a day before and a day after, then keeps a candidate whose own offset
    // agrees. With +2 h before and +1 h after a change, wall 02:30 gives 00:30 and 01:30 UTC; both
    // fit and 00:30 wins. With +1 h before and +2 h after, a skipped 02:30 gives 01:30 and 00:30
    // UTC; neither fits, so 01:30 is returned, which the clock shows as 03:30.
    const int64_t before = OffsetAtUtc(wall - TickTime::TicksPerDay);
    const int64_t after = OffsetAtUtc(wall + TickTime::TicksPerDay);
    const int64_t first = wall - before;
    const int64_t second = wall - after;
    const bool firstFits = OffsetAtUtc(first) == before;
    const bool secondFits = OffsetAtUtc(second) == after;
    if (firstFits && secondFits) return std::min(first, second);
    if (secondFits) return second;
    return first;
}

DateTime CivilOf(int64_t ticks) {
    const int64_t days = FloorDiv(ticks, TickTime::TicksPerDay);
    const int64_t secs = (ticks - days * TickTime::TicksPerDay) / TickTime::TicksPerSecond;
    DateTime d = DateTime::FromDaysFromEpoch(days - kEpochDays);
    d.hour = static_cast<int>(secs / 3600);
    d.minute = static_cast<int>(secs / 60 % 60);
    d.second = static_cast<int>(secs % 60);
    return d;
}

int64_t TicksOf(const DateTime& d) {
    return ((d.DaysFromEpoch() + kEpochDays) * 86400 + d.hour * 3600 + d.minute * 60 + d.second) *
           TickTime::TicksPerSecond;
}

}  // namespace

TickTime TickTime::Now() { return FromTimePoint(engine::Platform::now(), DateTimeKind::Local); }
TickTime TickTime::UtcNow() { return FromTimePoint(engine::Platform::now(), DateTimeKind::Utc); }

TickTime TickTime::FromTimePoint(std::chrono::system_clock::time_point tp, DateTimeKind kind) {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(tp.time_since_epoch()).count();
    const int64_t utc = Clamp(FloorDiv(ns, 100) + UnixEpochTicks);
    TickTime t;
    if (kind == DateTimeKind::Unspecified) {
        t.ticks = Clamp(utc + OffsetAtUtc(utc));
    } else {
        t.ticks = utc;
    }
    t.kind = kind;
    return t;
}

TickTime TickTime::FromLocal(const DateTime& civil) { return FromTicks(TicksOf(civil), DateTimeKind::Local); }

TickTime TickTime::FromTicks(int64_t ticks, DateTimeKind kind) {
    TickTime t;
    t.kind = kind;
    // A wall reading near tick 0 east of UTC gives negative UTC ticks, which stay unclamped: wall
    // 0 at +9 h becomes -324,000,000,000.
    t.ticks = kind == DateTimeKind::Local ? WallToUtc(Clamp(ticks)) : Clamp(ticks);
    return t;
}

int64_t TickTime::Ticks() const {
    if (kind == DateTimeKind::Local) return Clamp(ticks + OffsetAtUtc(ticks));
    return ticks;
}

int64_t TickTime::UtcTicks() const {
    // An unspecified time is taken as the device's wall clock, as a conversion to UTC does.
    if (kind == DateTimeKind::Unspecified) return IsSet() ? WallToUtc(ticks) : 0;
    return ticks;
}

// The result has kind Local, so converting an unset time yields one for which IsSet() is true;
// test before converting.
TickTime TickTime::ToLocalTime() const {
    TickTime t;
    t.kind = DateTimeKind::Local;
    // An unspecified time is taken as UTC here, as a conversion to local time does.
    t.ticks = ticks;
    return t;
}

TickTime TickTime::ToUniversalTime() const {
    TickTime t;
    t.kind = DateTimeKind::Utc;
    t.ticks = UtcTicks();
    return t;
}

DateTime TickTime::Civil() const { return CivilOf(Ticks()); }

std::chrono::system_clock::time_point TickTime::ToTimePoint() const {
    // The clock's own range is far smaller than that of ticks (a few centuries around 1970).
    const int64_t limit = 9'000'000'000;  // seconds
    const int64_t utc = UtcTicks() - UnixEpochTicks;
    const int64_t secs = std::clamp<int64_t>(FloorDiv(utc, TicksPerSecond), -limit, limit);
    // Zero or more even before 1970: one tick earlier is second -1 plus 9,999,999 ticks.
    const int64_t rest = utc - FloorDiv(utc, TicksPerSecond) * TicksPerSecond;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(secs) + std::chrono::nanoseconds(rest * 100)));
}

// Counts elapsed time: for a local time the sum is made on UTC ticks, so a day added across a
// daylight-saving change shows a different wall-clock hour.
TickTime TickTime::AddTicks(int64_t t) const {
    TickTime r = *this;
    // Tests against MaxTicks - t first, because ticks + t could overflow for a large positive t.
    r.ticks = Clamp(t > 0 && ticks > MaxTicks - t ? MaxTicks : ticks + t);
    return r;
}

TickTime TickTime::AddSeconds(double s) const {
    const double t = std::clamp(s * static_cast<double>(TicksPerSecond), -static_cast<double>(MaxTicks),
                                static_cast<double>(MaxTicks));
    return AddTicks(static_cast<int64_t>(std::llround(t)));
}

double TickTime::SecondsBetween(const TickTime& a, const TickTime& b) {
    return static_cast<double>(b.UtcTicks() - a.UtcTicks()) / static_cast<double>(TicksPerSecond);
}

int64_t TickTime::ToBinary() const {
    switch (kind) {
        case DateTimeKind::Local: {
            int64_t t = ticks;
            // Adding 2^62 keeps a negative count out of the flag bits; FromBinary() subtracts it
            // again.
            if (t < 0) t += kTicksCeiling;
            return static_cast<int64_t>(static_cast<uint64_t>(t) | kLocalBit);
        }
        case DateTimeKind::Utc:
            return static_cast<int64_t>(static_cast<uint64_t>(ticks) | kUtcBit);
        case DateTimeKind::Unspecified:
            break;
    }
    return ticks;
}

std::optional<TickTime> TickTime::FromBinary(int64_t data) {
    const uint64_t bits = static_cast<uint64_t>(data);
    TickTime t;
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (bits & kLocalBit) {
        // A local time near the first day, east of UTC, has negative UTC ticks, stored wrapped.
        if (ticks > kTicksCeiling - kMaxOffset) ticks -= kTicksCeiling;
        // Bounds the count before the offset is added; the exact test is on the wall reading,
        // which has to lie within 0 to MaxTicks.
        if (ticks < -kMaxOffset || ticks > MaxTicks + kMaxOffset) return std::nullopt;
        const int64_t wall = ticks + OffsetAtUtc(ticks);
        if (wall < 0 || wall > MaxTicks) return std::nullopt;
        t.kind = DateTimeKind::Local;
    } else {
        if (ticks > MaxTicks) return std::nullopt;
        t.kind = (bits & kUtcBit) ? DateTimeKind::Utc : DateTimeKind::Unspecified;
    }
    t.ticks = ticks;
    return t;
}

std::string TickTime::ToText() const { return std::to_string(ToBinary()); }

std::optional<TickTime> TickTime::Parse(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow shows in ec; stopping early, as in "12x", shows in end.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return FromBinary(value);
}

std::strong_ordering TickTime::operator<=>(const TickTime& o) const {
    // Two unset times are equal. Without this branch the unset time would also equal a UTC time at
    // tick 0.
    if (!IsSet() || !o.IsSet()) return IsSet() <=> o.IsSet();
    // Kind plays no part, so a local and a UTC time of one instant are equal.
    return UtcTicks() <=> o.UtcTicks();
}

std::string TickTime::ToString() const {
    const int64_t wall = Ticks();
    const char* k = kind == DateTimeKind::Local ? "local" : kind == DateTimeKind::Utc ? "UTC" : "unspecified";
    return fmt::format("{}.{:07} ({})", CivilOf(wall).ToString(), wall % TicksPerSecond, k);
}

}  // namespace Korvane
