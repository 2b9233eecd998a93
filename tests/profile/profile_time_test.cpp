// Date-times as the profile stores them: 64-bit values with kind bits, local times written as
// their UTC ticks with the local kind, and read back as the same instant.
#include <gtest/gtest.h>

#include "profile/ProfileTestSupport.h"
#include "profile/TickTime.h"

using namespace Korvane;
using Korvane::testing::ZoneScope;

namespace {
constexpr int64_t kTicks2024 = 638'396'640'000'000'000;  // 2024-01-01 00:00:00
constexpr int64_t kUtcBit = int64_t{1} << 62;

std::chrono::system_clock::time_point Utc(int y, int mo, int d, int h, int mi) {
    return std::chrono::system_clock::time_point(
        std::chrono::seconds((DateTime{y, mo, d}.DaysFromEpoch() * 86400) + h * 3600 + mi * 60));
}
}  // namespace

TEST(ProfileTime, StoredFormIsTicksWithKindBits) {
    ZoneScope zone(Korvane::testing::kBerlin);
    const TickTime utc = TickTime::FromTimePoint(Utc(2024, 1, 1, 0, 0), DateTimeKind::Utc);
    EXPECT_EQ(utc.Ticks(), kTicks2024);
    EXPECT_EQ(utc.ToBinary(), kTicks2024 | kUtcBit);
    EXPECT_EQ(utc.ToText(), std::to_string(kTicks2024 | kUtcBit));

    // Midnight in Berlin is 23:00 UTC the day before: the stored ticks are the UTC ones and the
    // top bit marks the local kind, so the text is negative.
    const TickTime local = TickTime::FromLocal(DateTime{2024, 1, 1});
    EXPECT_EQ(local.Ticks(), kTicks2024);
    EXPECT_EQ(local.UtcTicks(), kTicks2024 - 3600 * TickTime::TicksPerSecond);
    EXPECT_LT(local.ToBinary(), 0);
    EXPECT_EQ(static_cast<uint64_t>(local.ToBinary()),
              static_cast<uint64_t>(kTicks2024 - 3600 * TickTime::TicksPerSecond) | (uint64_t{1} << 63));

    const TickTime unset;
    EXPECT_FALSE(unset.IsSet());
    EXPECT_EQ(unset.ToText(), "0");
    EXPECT_LT(unset, TickTime::FromTicks(1, DateTimeKind::Unspecified));
    EXPECT_LT(unset, local);
}

TEST(ProfileTime, ALocalTimeWrittenAndReadBackIsTheSameInstant) {
    ZoneScope zone(Korvane::testing::kBerlin);
    // Ordinary times, both sides of the summer change, and both readings of 02:30 on the night the
    // clocks go back (the same wall-clock time twice, an hour apart).
    const std::chrono::system_clock::time_point moments[] = {
        Utc(2024, 5, 5, 10, 0), Utc(2024, 1, 15, 8, 30),   Utc(2024, 3, 31, 0, 59),
        Utc(2024, 3, 31, 1, 0), Utc(2024, 10, 27, 0, 30),  Utc(2024, 10, 27, 1, 30),
        Utc(1970, 1, 1, 0, 0),  Utc(2099, 12, 31, 23, 59),
    };
    for (const auto& m : moments) {
        const TickTime written = TickTime::FromTimePoint(m + std::chrono::nanoseconds(1234500));
        const auto read = TickTime::Parse(written.ToText());
        ASSERT_TRUE(read.has_value()) << written.ToString();
        EXPECT_EQ(read->Kind(), DateTimeKind::Local);
        EXPECT_EQ(read->UtcTicks(), written.UtcTicks()) << written.ToString();
        EXPECT_EQ(read->Ticks(), written.Ticks()) << written.ToString();
        EXPECT_EQ(read->ToTimePoint(), written.ToTimePoint());
    }
    const TickTime first = TickTime::FromTimePoint(Utc(2024, 10, 27, 0, 30));
    const TickTime second = TickTime::FromTimePoint(Utc(2024, 10, 27, 1, 30));
    EXPECT_EQ(first.Civil(), second.Civil());  // both read 02:30 on the wall
    EXPECT_EQ(TickTime::SecondsBetween(*TickTime::Parse(first.ToText()), *TickTime::Parse(second.ToText())),
              3600.0);

    // Read in another zone, the same instant shows that zone's wall time.
    const std::string text = TickTime::FromTimePoint(Utc(2024, 5, 5, 10, 0)).ToText();
    ZoneScope tokyo("JST-9");
    const auto there = TickTime::Parse(text);
    ASSERT_TRUE(there);
    EXPECT_EQ(there->Civil(), (DateTime{2024, 5, 5, 19, 0, 0}));
}

TEST(ProfileTime, TextThatIsNoDateTimeReadsAsNothing) {
    for (const char* bad : {"", " ", "abc", "12x", "1.5", "0x10", "99999999999999999999", "--1",
                            "3155378976000000000" /* past 9999-12-31 */,
                            "7767064994427387904" /* UTC bit with ticks past the end */}) {
        EXPECT_FALSE(TickTime::Parse(bad).has_value()) << bad;
    }
    EXPECT_EQ(TickTime::Parse(" 0 ")->IsSet(), false);
    EXPECT_EQ(TickTime::Parse("+5")->Ticks(), 5);
    EXPECT_EQ(TickTime::Parse("5")->Kind(), DateTimeKind::Unspecified);
}

TEST(ProfileTime, ArithmeticCountsRealTime) {
    ZoneScope zone(Korvane::testing::kBerlin);
    // 24 hours after Saturday noon before the clocks go back is Sunday 11:00 on the wall.
    const TickTime sat = TickTime::FromLocal(DateTime{2024, 10, 26, 12, 0, 0});
    EXPECT_EQ(sat.AddHours(24).Civil(), (DateTime{2024, 10, 27, 11, 0, 0}));
    EXPECT_EQ(TickTime::SecondsBetween(sat, sat.AddDays(2)), 2 * 86400.0);
    EXPECT_EQ(sat.AddSeconds(1e30).Ticks(), TickTime::MaxTicks);
    EXPECT_EQ(TickTime().AddSeconds(-5).Ticks(), 0);
}
