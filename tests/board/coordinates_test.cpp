/*
 * Pins down the small value types of the board grid: cell coordinates, the eight directions,
 * unordered pairs and one easing curve. The tests compare plain function results with values
 * written out by hand and start no level, so they do not depend on each other or on their order.
 * The parts must agree among themselves, since adding a Side to an int2 has to match the offset
 * table, and mirroring and rotating have to match offsets and angles. Side values outside the enum
 * are tested too: they act as Null, except in RotateSide, which starts them from Top.
 */
#include <gtest/gtest.h>

#include <unordered_map>
#include <unordered_set>

#include "board/EasingFunctions.h"
#include "board/Pair.h"
#include "board/Utils.h"
#include "board/int2.h"

using namespace Korvane;

TEST(Int2, EqualHashesDoNotMakeEqualKeys) {
    // (2, 3) and (3, 2) share a hash; a slot map must still keep them apart.
    EXPECT_EQ(std::hash<int2>{}(int2(2, 3)), std::hash<int2>{}(int2(3, 2)));
    EXPECT_NE(int2(2, 3), int2(3, 2));
    // Equal hashes put both keys in the same bucket, where only operator== can tell them apart.
    std::unordered_map<int2, int> slots{{int2(2, 3), 1}, {int2(3, 2), 2}};
    EXPECT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots.at(int2(2, 3)), 1);
    EXPECT_EQ(slots.at(int2(3, 2)), 2);
}

TEST(Int2, HashWrapsAt32Bits) {
    // The values are those of x + y kept to 32 bits: 2147483647 + 1 wraps to -2147483648, and
    // twice -2147483648 wraps to 0.
    EXPECT_EQ(int2(INT32_MAX, 1).GetHashCode(), INT32_MIN);
    EXPECT_EQ(int2::Null.GetHashCode(), 0);
}

TEST(Int2, ConstantsAndDefault) {
    EXPECT_EQ(int2(), int2(0, 0));
    EXPECT_EQ(int2::right, int2(1, 0));
    EXPECT_EQ(int2::up, int2(0, 1));
    EXPECT_EQ(int2::left, int2(-1, 0));
    EXPECT_EQ(int2::down, int2(0, -1));
    // Null lies far outside any board. A default int2 is (0, 0), a real cell, so it cannot stand
    // for "no cell".
    EXPECT_EQ(int2::Null, int2(INT32_MIN, INT32_MIN));
}

TEST(Int2, Arithmetic) {
    EXPECT_EQ(int2(1, 2) + int2(3, -5), int2(4, -3));
    EXPECT_EQ(int2(1, 2) - int2(3, -5), int2(-2, 7));
    EXPECT_EQ(int2(1, -2) * 3, int2(3, -6));
    EXPECT_EQ(-2 * int2(1, -2), int2(-2, 4));
    // Up is positive y: TopLeft takes one from x and adds one to y, so (4, 4) becomes (3, 5).
    EXPECT_EQ(int2(4, 4) + Side::TopLeft, int2(3, 5));
    EXPECT_EQ(int2(4, 4) + Side::Null, int2(4, 4));
    EXPECT_EQ(int2(4, 4) + static_cast<Side>(42), int2(4, 4));
    // Walking off int2::Null wraps instead of overflowing (checked by UBSan in the debug build).
    EXPECT_EQ(int2::Null + Side::BottomLeft, int2(INT32_MAX, INT32_MAX));
}

TEST(Int2, IsItHitIncludesItsBounds) {
    struct Case {
        int2 p;
        bool hit;
    } cases[] = {
        {{0, 0}, true},  {{8, 8}, true},  {{0, 8}, true},   {{-1, 0}, false},
        {{0, 9}, false}, {{9, 4}, false}, {{4, -1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.p.IsItHit(0, 0, 8, 8), c.hit) << c.p;
    // With both ends included, a box from 0 to 0 still holds one cell, and 0 to 8 above holds nine
    // a side.
    EXPECT_TRUE(int2(0, 0).IsItHit(0, 0, 0, 0));
}

TEST(Int2, TextForm) {
    EXPECT_EQ(int2(3, -1).ToString(), "(3, -1)");
    EXPECT_EQ(int2::Null.ToString(), "(-2147483648, -2147483648)");
}

TEST(Sides, TableOfEveryDirection) {
    // Angles run anticlockwise from Right at 0, so Top is 90. The last two columns split a side
    // into its parts along each axis: TopLeft gives Left and Top, while a straight side gives Null
    // for the axis it does not move on.
    struct Row {
        Side s;
        int2 offset;
        float angle;
        Side mirror, horizontal, vertical;
    } rows[] = {
        {Side::Null, {0, 0}, 0, Side::Null, Side::Null, Side::Null},
        {Side::Top, {0, 1}, 90, Side::Bottom, Side::Null, Side::Top},
        {Side::Bottom, {0, -1}, 270, Side::Top, Side::Null, Side::Bottom},
        {Side::Right, {1, 0}, 0, Side::Left, Side::Right, Side::Null},
        {Side::Left, {-1, 0}, 180, Side::Right, Side::Left, Side::Null},
        {Side::TopRight, {1, 1}, 45, Side::BottomLeft, Side::Right, Side::Top},
        {Side::TopLeft, {-1, 1}, 135, Side::BottomRight, Side::Left, Side::Top},
        {Side::BottomRight, {1, -1}, 315, Side::TopLeft, Side::Right, Side::Bottom},
        {Side::BottomLeft, {-1, -1}, 225, Side::TopRight, Side::Left, Side::Bottom},
        // Values outside 1..8 behave as Null everywhere.
        {static_cast<Side>(9), {0, 0}, 0, Side::Null, Side::Null, Side::Null},
        {static_cast<Side>(-3), {0, 0}, 0, Side::Null, Side::Null, Side::Null},
    };
    for (const auto& r : rows) {
        // The rows share the same check lines, so a failure needs the side's number to be traced.
        // A number also works for the values that have no name.
        SCOPED_TRACE(static_cast<int>(r.s));
        EXPECT_EQ(Utils::SideOffset(r.s), r.offset);
        EXPECT_EQ(Utils::SideOffsetX(r.s), r.offset.x);
        EXPECT_EQ(Utils::SideOffsetY(r.s), r.offset.y);
        EXPECT_EQ(Utils::SideToAngle(r.s), r.angle);
        EXPECT_EQ(Utils::MirrorSide(r.s), r.mirror);
        EXPECT_EQ(Utils::SideHorizontal(r.s), r.horizontal);
        EXPECT_EQ(Utils::SideVertical(r.s), r.vertical);
    }
}

TEST(Sides, MirrorIsOppositeOffsetForEveryRealSide) {
    for (Side s : Utils::allSides) {
        EXPECT_EQ(Utils::SideOffset(Utils::MirrorSide(s)), -1 * Utils::SideOffset(s));
        EXPECT_EQ(Utils::MirrorSide(Utils::MirrorSide(s)), s);
    }
}

TEST(Sides, RotateSide) {
    // A positive count turns clockwise by 45 degrees a step, a negative one turns back, and 8 is a
    // full circle. BottomLeft with 3 steps passes Left and TopLeft and ends at Top.
    struct Case {
        Side from;
        int steps;
        Side to;
    } cases[] = {
        {Side::Top, 2, Side::Right},
        {Side::TopLeft, 1, Side::Top},
        {Side::Top, -1, Side::TopLeft},
        {Side::Null, 1, Side::TopRight},  // not in the list: counts as Top
        {static_cast<Side>(77), 0, Side::Top},
        {Side::Right, 8, Side::Right},
        {Side::Right, -8, Side::Right},
        {Side::Bottom, 4, Side::Top},
        {Side::Left, -2, Side::Bottom},
        {Side::BottomLeft, 3, Side::Top},
        {Side::BottomLeft, 2, Side::TopLeft},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::RotateSide(c.from, c.steps), c.to) << EnumCommon::GetName(c.from) << " " << c.steps;
}

TEST(Sides, RotationWalksClockwise) {
    // Each step of 45 degrees clockwise lowers the angle by 45.
    for (Side s : Utils::allSides) {
        const float a = Utils::SideToAngle(s);
        const float b = Utils::SideToAngle(Utils::RotateSide(s, 1));
        // Adding 360 keeps the difference positive where the walk crosses zero: Right to
        // BottomRight is 0 - 315 + 360 = 45, and TopRight to Right is 405, which fmod brings back
        // to 45.
        EXPECT_FLOAT_EQ(std::fmod(a - b + 360.f, 360.f), 45.f) << EnumCommon::GetName(s);
    }
}

TEST(Sides, Lists) {
    // std::array compares position by position, so a list with the same sides in another order
    // fails.
    EXPECT_EQ(Utils::straightSides, (std::array{Side::Top, Side::Bottom, Side::Right, Side::Left}));
    EXPECT_EQ(Utils::slantedSides,
              (std::array{Side::TopLeft, Side::TopRight, Side::BottomRight, Side::BottomLeft}));
    EXPECT_EQ(Utils::crossSides, (std::array{Side::Top, Side::Right}));
    EXPECT_EQ(Utils::allSides[0], Side::Top);
    EXPECT_EQ(Utils::allSides[2], Side::Right);
}

TEST(PairTest, UnorderedEquality) {
    EXPECT_EQ(Pair("a", "b"), Pair("b", "a"));
    EXPECT_EQ(Pair("a", "a"), Pair("a", "a"));
    // A repeated member is the tricky case: both halves of ("a", "a") occur in ("a", "b"), yet the
    // pairs differ.
    EXPECT_FALSE(Pair("a", "a") == Pair("a", "b"));
    EXPECT_FALSE(Pair("a", "b") == Pair("a", "c"));
}

TEST(PairTest, HashAgreesWithEquality) {
    std::unordered_set<Pair<>> mixes{Pair("SimpleBomb", "ColorBomb")};
    // The set searches only the bucket chosen by the hash, so a hash that depended on the order
    // would miss the swapped pair even though == accepts it.
    EXPECT_TRUE(mixes.contains(Pair("ColorBomb", "SimpleBomb")));
    EXPECT_FALSE(mixes.contains(Pair("ColorBomb", "ColorBomb")));
    std::unordered_set<Pair<int2>> walls{Pair(int2(1, 2), int2(1, 3))};
    EXPECT_TRUE(walls.contains(Pair(int2(1, 3), int2(1, 2))));
    // (2, 1) and (1, 2) have the same coordinate sum, so the pair must be told apart by equality.
    EXPECT_FALSE(walls.contains(Pair(int2(1, 3), int2(2, 1))));
}

TEST(Easing, EaseInOutQuad) {
    EXPECT_FLOAT_EQ(EasingFunctions::easeInOutQuad(0.f), 0.f);
    EXPECT_FLOAT_EQ(EasingFunctions::easeInOutQuad(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(EasingFunctions::easeInOutQuad(1.f), 1.f);
    // The curve mirrors itself around the middle: 2 * 0.25 * 0.25 = 0.125 here, and 1 - 0.125 =
    // 0.875 at 0.75.
    EXPECT_FLOAT_EQ(EasingFunctions::easeInOutQuad(0.25f), 0.125f);
    EXPECT_FLOAT_EQ(EasingFunctions::easeInOutQuad(0.75f), 0.875f);
    // Rises monotonically.
    float last = 0.f;
    for (int i = 1; i <= 100; ++i) {
        const float v = EasingFunctions::easeInOutQuad(i / 100.f);
        EXPECT_GE(v, last);
        last = v;
    }
}
