/*
 * Checks calendar arithmetic, the day count from 1970-01-01 and the round trip through a clock
 * time point. Expected dates are written out by hand around the places where a carry runs through
 * several fields, such as month ends, leap days and the turn of the year.
 */
#include <gtest/gtest.h>

#include "board/DateTime.h"

using namespace Korvane;

TEST(DateTime, CalendarArithmetic) {
    struct Case {
        DateTime from;
        int64_t seconds;
        DateTime to;
    } cases[] = {
        {{2024, 2, 28, 12, 0, 0}, 86400, {2024, 2, 29, 12, 0, 0}},
        {{2023, 2, 28, 12, 0, 0}, 86400, {2023, 3, 1, 12, 0, 0}},
        {{2100, 2, 28, 0, 0, 0}, 86400, {2100, 3, 1, 0, 0, 0}},   // not a leap year
        {{2000, 2, 28, 0, 0, 0}, 86400, {2000, 2, 29, 0, 0, 0}},  // a leap year
        {{2023, 12, 31, 23, 59, 59}, 1, {2024, 1, 1, 0, 0, 0}},
        {{2024, 1, 1, 0, 0, 0}, -1, {2023, 12, 31, 23, 59, 59}},
        {{2024, 3, 1, 9, 0, 0}, 12 * 3600, {2024, 3, 1, 21, 0, 0}},
        {{1969, 12, 31, 23, 0, 0}, 3600, {1970, 1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.from.AddSeconds(c.seconds), c.to) << c.from.ToString();
    // 2024 is a leap year, so 29 days lead to 29 February and the thirtieth to 1 March.
    EXPECT_EQ(DateTime({2024, 1, 31, 5, 6, 7}).AddDays(30), DateTime({2024, 3, 1, 5, 6, 7}));
    EXPECT_EQ(DateTime({2024, 1, 31, 5, 6, 7}).AddHours(-6), DateTime({2024, 1, 30, 23, 6, 7}));
}

TEST(DateTime, DayCountsRoundTrip) {
    EXPECT_EQ(DateTime({1970, 1, 1}).DaysFromEpoch(), 0);
    EXPECT_EQ(DateTime({2000, 3, 1}).DaysFromEpoch(), 11017);
    // The range reaches about 2190 years to either side of 1970, so negative counts are covered as
    // well.
    for (int64_t d = -800000; d <= 800000; d += 997)
        EXPECT_EQ(DateTime::FromDaysFromEpoch(d).DaysFromEpoch(), d);
}

TEST(DateTime, LocalClockRoundTrip) {
    const DateTime t{2024, 7, 15, 13, 45, 30};
    EXPECT_EQ(DateTime::FromTimePoint(t.ToTimePoint()), t);
    EXPECT_LT(DateTime({2024, 7, 15, 13, 45, 30}), DateTime({2024, 7, 15, 13, 45, 31}));
    // The earlier date is larger in every field but the year, so the year has to be compared
    // first.
    EXPECT_LT(DateTime({2023, 12, 31, 23, 59, 59}), DateTime({2024, 1, 1, 0, 0, 0}));
    EXPECT_EQ(t.Date(), DateTime({2024, 7, 15, 0, 0, 0}));
    EXPECT_EQ(t.ToString(), "2024-07-15 13:45:30");
}
