// Lives come back one every 30 minutes up to the limit, counted from a stored moment, so that
// restarts, zone changes and a clock set back give nothing extra.
#include <gtest/gtest.h>

#include "profile/Lives.h"

using namespace Korvane;

namespace {
constexpr int kLimit = 5;
const TickTime kStart = TickTime::FromTicks(638'500'000'000'000'000, DateTimeKind::Utc);
TickTime At(double minutes) { return kStart.AddMinutes(minutes); }
}  // namespace

TEST(ProfileLives, OneComesBackEveryHalfHourUpToTheLimit) {
    UserProfile p;
    p["life"] = 5;
    ASSERT_TRUE(Lives::Spend(p, kLimit, At(0)));
    ASSERT_TRUE(Lives::Spend(p, kLimit, At(10)));  // the wait of the first one goes on
    EXPECT_EQ(p.Item("life"), 3);
    EXPECT_EQ(Lives::SecondsToNext(p, At(10)), 20 * 60.0);
    EXPECT_EQ(Lives::SecondsToFull(p, kLimit, At(10)), 50 * 60.0);

    Lives::Refill(p, kLimit, At(29.9));
    EXPECT_EQ(p.Item("life"), 3);
    Lives::Refill(p, kLimit, At(30));
    EXPECT_EQ(p.Item("life"), 4);
    Lives::Refill(p, kLimit, At(59));
    EXPECT_EQ(p.Item("life"), 4);
    Lives::Refill(p, kLimit, At(600));  // long away: full, not more
    EXPECT_EQ(p.Item("life"), 5);
    EXPECT_FALSE(p.life_time.IsSet());
    EXPECT_EQ(Lives::SecondsToFull(p, kLimit, At(600)), 0.0);
}

TEST(ProfileLives, RefillingOftenOrRarelyGivesTheSame) {
    UserProfile often, rarely;
    often["life"] = rarely["life"] = 1;
    Lives::Refill(often, kLimit, At(0));
    Lives::Refill(rarely, kLimit, At(0));
    for (double m = 0; m <= 95; m += 0.5) Lives::Refill(often, kLimit, At(m));
    Lives::Refill(rarely, kLimit, At(95));
    EXPECT_EQ(often.Item("life"), 4);
    EXPECT_EQ(rarely.Item("life"), 4);
    EXPECT_EQ(often.life_time, rarely.life_time);
    EXPECT_EQ(often.life_time, At(120));
}

TEST(ProfileLives, AClockSetBackGivesNothingExtra) {
    UserProfile p;
    p["life"] = 2;
    Lives::Refill(p, kLimit, At(0));
    Lives::Refill(p, kLimit, At(-24 * 60));  // a day back
    EXPECT_EQ(p.Item("life"), 2);
    // The wait restarts from the clock's new reading, never longer than one life's.
    EXPECT_EQ(Lives::SecondsToNext(p, At(-24 * 60)), 30 * 60.0);
    Lives::Refill(p, kLimit, At(-24 * 60 + 29));
    EXPECT_EQ(p.Item("life"), 2);
    // Local and UTC readings of one instant are the same moment.
    Lives::Refill(p, kLimit, At(-24 * 60 + 30).ToLocalTime());
    EXPECT_EQ(p.Item("life"), 3);
}

TEST(ProfileLives, NoLifeNoSpendAndOddAmountsStayBounded) {
    UserProfile p;
    EXPECT_FALSE(Lives::Spend(p, kLimit, At(0)));
    EXPECT_EQ(p.Item("life"), 0);  // the wait began, nothing was taken
    EXPECT_TRUE(p.life_time.IsSet());
    // Bought beyond the limit: no wait runs and spending one starts none.
    p["life"] = 8;
    Lives::Refill(p, kLimit, At(0));
    EXPECT_FALSE(p.life_time.IsSet());
    EXPECT_TRUE(Lives::Spend(p, kLimit, At(0)));
    EXPECT_EQ(p.Item("life"), 7);
    EXPECT_FALSE(p.life_time.IsSet());
    // A damaged amount far below zero gets the lives due, counted at once rather than one by one.
    p["life"] = -2000000000;
    p.life_time = At(0);
    Lives::Refill(p, kLimit, At(30 * 9 + 1));
    EXPECT_EQ(p.Item("life"), -2000000000 + 10);
    EXPECT_EQ(p.life_time, At(300));
}
