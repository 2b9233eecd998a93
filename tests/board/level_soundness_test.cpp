// Level texts from anyone: sizes the board is not made for, cells outside it, keys the format does
// not have, and fall links that never let the board rest.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/LevelReader.h"

using namespace Korvane;
using json = nlohmann::ordered_json;

namespace {

// A w x h board of pieces with generators along the top row; edit(cells) changes cells by "x,y".
json Board(int w, int h) {
    json level = {{"number", 5}, {"width", w}, {"height", h}, {"color_count", 4}, {"slot", json::array()}};
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            json s = {{"x", x}, {"y", y}, {"chip", "SimpleChip"}};
            if (y == h - 1) s["generator"] = true;
            level["slot"].push_back(s);
        }
    return level;
}

std::vector<std::string> Texts(const std::vector<LevelProblem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(p.Text() + (p.skipped ? " [left out]" : ""));
    return out;
}

}  // namespace

TEST(LevelSoundness, ASizeTheBoardIsNotMadeForLeavesTheLevelOut) {
    struct Case {
        int w, h;
        std::vector<std::string> problems;
    } cases[] = {
        {60000,
         60000,
         {"level 5: \"width\" 60000 is outside 1..12 [left out]",
          "level 5: \"height\" 60000 is outside 1..12 [left out]"}},
        {0, 4, {"level 5: \"width\" 0 is outside 1..12 [left out]"}},
        {4, -3, {"level 5: \"height\" -3 is outside 1..12 [left out]"}},
        {13, 12, {"level 5: \"width\" 13 is outside 1..12 [left out]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problems[0]);
        // The cells are few whatever the size claims: the size alone must be refused.
        json level = Board(2, 2);
        level["width"] = c.w;
        level["height"] = c.h;
        std::vector<LevelProblem> problems;
        EXPECT_EQ(LevelReader::ReadLevel(level, problems), nullptr);
        EXPECT_EQ(Texts(problems), c.problems);
    }
    std::vector<LevelProblem> problems;
    EXPECT_NE(LevelReader::ReadLevel(Board(12, 1), problems), nullptr) << "the largest side is allowed";
    EXPECT_TRUE(problems.empty());
}

TEST(LevelSoundness, CellsOutsideTheBoardAreLeftOutWithOneLineNamingThem) {
    json level = Board(3, 2);
    for (auto [x, y] : {std::pair{3, 0}, {-2, 1}, {0, 2}})
        level["slot"].push_back({{"x", x}, {"y", y}, {"chip", "SimpleChip"}});
    std::vector<LevelProblem> problems;
    const auto profile = LevelReader::ReadLevel(level, problems);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(Texts(problems),
              std::vector<std::string>{
                  "level 5: slots (3, 0), (-2, 1), (0, 2) lie outside the 3x2 board, left out"});
    ASSERT_EQ(profile->slots->size(), 6u);
    for (const auto& s : *profile->slots)
        EXPECT_TRUE(s.position.IsItHit(0, 0, 2, 1)) << s.position.ToString();
}

TEST(LevelSoundness, UnknownKeysAreNamedAndTheLevelStillReads) {
    json level = Board(2, 1);
    level["limitaton"] = 20;
    level["slot"][0]["colour"] = 3;
    level["wallh"] = json::array({{{"x", 0}, {"y", 0}, {"z", 1}}});
    std::vector<LevelProblem> problems;
    EXPECT_NE(LevelReader::ReadLevel(level, problems), nullptr);
    EXPECT_EQ(Texts(problems), (std::vector<std::string>{
                                   "level 5: slot (0, 0): unknown key \"colour\", ignored",
                                   "level 5: unknown key \"limitaton\", ignored",
                                   "level 5: \"wallh\" element 1: unknown key \"z\", ignored",
                               }));

    // A text full of them names twenty and counts the rest.
    json flood = Board(2, 1);
    for (int i = 0; i < 25; ++i) flood["key" + std::to_string(i)] = i;
    problems.clear();
    EXPECT_NE(LevelReader::ReadLevel(flood, problems), nullptr);
    ASSERT_EQ(problems.size(), 21u);
    EXPECT_EQ(problems.back().Text(), "level 5: 5 more unknown keys, ignored");
}

// Which fall links loop for ever and which rest. Boards are 3 x 3, generators along the top.
struct LoopCase {
    const char* name;
    std::function<void(json& level)> edit;
    const char* loop;  // the cells the reader names, or null: the level reads
};

json& At(json& level, int x, int y) {
    for (auto& s : level["slot"])
        if (s["x"] == x && s["y"] == y) return s;
    throw std::runtime_error("no such cell");
}

// The first column sends its pieces from the bottom back to its top, and no generator feeds it.
void ColumnLoop(json& level) {
    At(level, 0, 0)["teleport"] = "0,2";
    At(level, 0, 2).erase("generator");
}

// A wall between the first column and the rest: nothing slides in from the side.
void WallOff(json& level) {
    level["wallv"] = json::array();
    for (int y = 0; y < 3; ++y) level["wallv"].push_back({{"x", 1}, {"y", y}});
}

class FallLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(FallLoopTest, OnlyLoopsThatCanKeepMovingLeaveTheLevelOut) {
    json level = Board(3, 3);
    GetParam().edit(level);
    std::vector<LevelProblem> problems;
    const auto profile = LevelReader::ReadLevel(level, problems);
    if (!GetParam().loop) {
        EXPECT_NE(profile, nullptr);
        EXPECT_EQ(Texts(problems), std::vector<std::string>{});
        return;
    }
    EXPECT_EQ(profile, nullptr);
    EXPECT_EQ(Texts(problems),
              std::vector<std::string>{std::string("level 5: cells ") + GetParam().loop +
                                       " make a loop that pieces fall round for ever [left out]"});
}

INSTANTIATE_TEST_SUITE_P(
    Level, FallLoopTest,
    ::testing::Values(LoopCase{"PlainBoard", [](json&) {}, nullptr},
                      // Walled off with a gap: the gap goes round and round.
                      LoopCase{"ColumnLoopWithAGap",
                               [](json& l) {
                                   ColumnLoop(l);
                                   WallOff(l);
                                   At(l, 0, 1).erase("chip");
                               },
                               "(0, 0), (0, 1), (0, 2)"},
                      // Full at the start it is still, but the first match there leaves a gap nothing fills.
                      LoopCase{"FullColumnLoopNothingRefills",
                               [](json& l) {
                                   ColumnLoop(l);
                                   WallOff(l);
                               },
                               "(0, 0), (0, 1), (0, 2)"},
                      // Pieces slide in from the fed column beside it and fill every gap: it rests full.
                      LoopCase{"ColumnLoopFedFromTheSide", [](json& l) { ColumnLoop(l); }, nullptr},
                      // A generator on the loop fills every gap that passes it.
                      LoopCase{"ColumnLoopWithAGenerator",
                               [](json& l) {
                                   ColumnLoop(l);
                                   WallOff(l);
                                   At(l, 0, 2)["generator"] = true;
                                   At(l, 0, 1).erase("chip");
                               },
                               nullptr},
                      // Nothing in it and nothing falls into it: it stays empty and still.
                      LoopCase{"EmptyLoopNothingReaches",
                               [](json& l) {
                                   ColumnLoop(l);
                                   WallOff(l);
                                   for (int y = 0; y < 3; ++y) At(l, 0, y).erase("chip");
                               },
                               nullptr},
                      // Four cells whose gravities turn round a square, cut off from the generators by walls.
                      LoopCase{"GravitiesRoundASquare",
                               [](json& l) {
                                   At(l, 0, 0)["gravity"] = "Right";
                                   At(l, 1, 0)["gravity"] = "Top";
                                   At(l, 1, 1)["gravity"] = "Left";
                                   At(l, 0, 1)["gravity"] = "Bottom";
                                   l["wallh"] = json::array({{{"x", 0}, {"y", 2}}, {{"x", 1}, {"y", 2}}});
                                   l["wallv"] = json::array({{{"x", 2}, {"y", 0}}, {{"x", 2}, {"y", 1}}});
                               },
                               "(0, 0), (0, 1), (1, 0), (1, 1)"},
                      // Two cells that fall into each other (and slide up beside each other when the other is
                      // full), with no generator on the board.
                      LoopCase{"FacingGravities",
                               [](json& l) {
                                   for (int x = 0; x < 3; ++x) At(l, x, 2).erase("generator");
                                   At(l, 2, 0)["gravity"] = "Left";
                                   At(l, 1, 0)["gravity"] = "Right";
                               },
                               "(1, 0), (1, 1), (2, 0), (2, 1)"},
                      // The teleport's target cannot fall straight (the cell below it is full) and slides
                      // back into the teleport, which no generator reaches.
                      LoopCase{"SlideFeedsTheTeleportItCameFrom",
                               [](json& l) {
                                   for (int x = 0; x < 3; ++x) At(l, x, 2).erase("generator");
                                   At(l, 0, 0)["teleport"] = "1,1";
                                   for (auto [x, y] : {std::pair{0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}})
                                       At(l, x, y)["gravity"] = "Top";
                               },
                               "(0, 0), (1, 1)"}),
    [](const auto& info) { return std::string(info.param.name); });
