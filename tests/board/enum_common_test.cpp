/*
 * Checks the way from enum names to values and back. TryParse trims the text and ignores case
 * unless told otherwise, and a rejected text overwrites the output with the zero member instead of
 * leaving it alone. Plain enums take exactly one name, while a flag set such as FieldTarget also
 * takes comma lists and decimal numbers.
 */
#include <gtest/gtest.h>

#include "board/EnumCommon.h"
#include "board/LevelProfile.h"
#include "board/Side.h"

using namespace Korvane;

TEST(EnumCommon, NamesIgnoringCase) {
    Difficults d = Difficults::Normal;
    EXPECT_TRUE(EnumCommon::TryParse("hard", d));
    EXPECT_EQ(d, Difficults::Hard);
    EXPECT_TRUE(EnumCommon::TryParse(" EASY ", d));
    EXPECT_EQ(d, Difficults::Easy);
    Side s = Side::Null;
    EXPECT_TRUE(EnumCommon::TryParse("bottomleft", s));
    EXPECT_EQ(s, Side::BottomLeft);
    TutorialType t{};
    EXPECT_TRUE(EnumCommon::TryParse("match_4line", t));
    EXPECT_EQ(t, TutorialType::MATCH_4LINE);
}

TEST(EnumCommon, FailureGivesTheZeroMember) {
    const char* bad[] = {"", "   ", "hardest", "Hard,Easy", "2", "Har d"};
    for (const char* text : bad) {
        // Starts from a value other than zero, so that Easy afterwards proves the output was
        // written.
        Difficults d = Difficults::Hard;
        EXPECT_FALSE(EnumCommon::TryParse(text, d)) << '"' << text << '"';
        EXPECT_EQ(d, Difficults::Easy) << '"' << text << '"';
    }
    Side s = Side::Top;
    EXPECT_FALSE(EnumCommon::TryParse(static_cast<const char*>(nullptr), s));
    EXPECT_EQ(s, Side::Null);
}

TEST(EnumCommon, CaseSensitiveForm) {
    Difficults d{};
    EXPECT_FALSE(EnumCommon::TryParse("hard", false, d));
    EXPECT_EQ(d, Difficults::Easy);
    EXPECT_TRUE(EnumCommon::TryParse("Hard", false, d));
    EXPECT_EQ(d, Difficults::Hard);
}

TEST(EnumCommon, FlagSetsCombineNamesOrTakeNumbers) {
    // Names are combined bit by bit, not added: "Glass,Glass" stays 32768 where a sum would give
    // 65536. One bad part or an empty one spoils the whole list, and the result is 0.
    struct Case {
        const char* text;
        bool ok;
        int32_t bits;
    } cases[] = {
        {"Color,Jam", true, 40}, {"color, jam", true, 40}, {"Score", true, 1},           {"None", true, 0},
        {"40", true, 40},        {"32768", true, 32768},   {"Glass,Glass", true, 32768}, {"Color,", false, 0},
        {",Color", false, 0},    {"Colour", false, 0},     {"Color,Nothing", false, 0},  {"4x", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        FieldTarget t = FieldTarget::Boss;
        EXPECT_EQ(EnumCommon::TryParse(c.text, t), c.ok) << c.text;
        EXPECT_EQ(static_cast<int32_t>(t), c.bits) << c.text;
    }
}

TEST(EnumCommon, NamesOfValues) {
    EXPECT_EQ(EnumCommon::GetName(Side::TopRight), "TopRight");
    // A value without a table entry gives an empty name, not its number.
    EXPECT_EQ(EnumCommon::GetName(static_cast<Side>(9)), "");
    EXPECT_EQ(EnumCommon::GetName(TutorialPageOuterType::SUBOOSTER_MOVE), "SUBOOSTER_MOVE");
    // Every table entry parses back to its own value.
    for (const auto& e : EnumNames<TutorialType>::entries) {
        TutorialType t{};
        EXPECT_TRUE(EnumCommon::TryParse(e.name, t));
        EXPECT_EQ(t, e.value);
    }
}
