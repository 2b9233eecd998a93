/*
 * Feeds JSON texts to the level reader and checks the profile, the list of problems and the log
 * that come out. ReadLevel takes one parsed level, ParseEpisodeText takes a whole text and returns
 * the levels it could keep, and FieldAssistant::JsonToLevelProfile gives only the profile. A
 * problem marked skipped costs the level, which then comes back as nullptr; one without the mark
 * leaves the level readable with a fallback or a trimmed value. LevelReader::onUnknownTarget is
 * static, so a test that sets it has to clear it again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/FieldAssistant.h"
#include "board/LevelReader.h"
#include "engine/Log.h"
#include "support/TestJson.h"

using namespace Korvane;
using json = nlohmann::ordered_json;

namespace {

// The problems are not returned on this path, so a refused level shows only as nullptr. That is
// why tests check the pointer before they look at fields.
std::shared_ptr<LevelProfile> Read(const char* text) {
    return FieldAssistant::JsonToLevelProfile(Korvane::test::OrderedJson(text));
}

// A file that cannot be opened gives an empty string here, and the failure then appears in the
// caller's checks on levels and problems.
std::string FixtureText(const std::string& name) {
    std::ifstream in(std::string(ZF_TEST_FIXTURES) + "/levels/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The hook set in the Targets test captures a local counter by reference. Clearing it in a
// destructor also covers an early return from a failed ASSERT, so no later unknown target calls
// into a stack frame that is gone.
struct HookGuard {
    ~HookGuard() { LevelReader::onUnknownTarget = nullptr; }
};

}  // namespace

TEST(LevelReader, OnlyANumberGivesTheDefaults) {
    const auto p = Read(R"({"number": 4})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->level, 4);
    EXPECT_EQ(p->width, 9);
    EXPECT_EQ(p->height, 9);
    EXPECT_EQ(p->colorCount, 6);
    EXPECT_EQ(p->limitation, Limitation::Moves);
    EXPECT_EQ(p->limit, 30);
    EXPECT_EQ(p->firstStarScore, 100);
    EXPECT_EQ(p->secondStarScore, 200);
    EXPECT_EQ(p->thirdStarScore, 300);
    EXPECT_EQ(p->target, FieldTarget::None);
    EXPECT_EQ(p->difficult, Difficults::Normal);
    EXPECT_FLOAT_EQ(p->ai_difficult, 0.7f);
    // The default is six zeros, one per colour, not an empty list.
    EXPECT_EQ(*p->countOfEachTargetCount, std::vector<int>(6, 0));
    EXPECT_TRUE(p->slots->empty());
    EXPECT_TRUE(p->wall_horizontal->empty());
    EXPECT_TRUE(p->wall_vertical->empty());
}

// Integers and fractions may come as JSON numbers or as text, and enum names match without regard
// to case here: "hard" gives Hard and "subooster_move" gives SUBOOSTER_MOVE. The unknown key at
// the end must not stop the level from being read.
TEST(LevelReader, EveryScalarKey) {
    const auto p = Read(R"({
        "number": "17", "width": 8, "height": "7", "color_count": 5, "tutorial_outer": "subooster_move",
        "tutorial": "MISSION_JAM", "difficult": "hard", "stones": "0.25", "stoneslevel": 2,
        "bunnyportion": 0.125, "star1": 10, "star2": 20, "star3": 30, "limitation": "time", "limit": 90,
        "target": "Jam", "target_color_count": 3, "target_sdrop_count": 4, "target_stone_count": 5,
        "target_lollipop_count": 6, "target_bunny_count": 7, "ai_difficult": "0.5", "unknown_key": [1, 2]
    })");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->level, 17);
    EXPECT_EQ(p->width, 8);
    EXPECT_EQ(p->height, 7);
    EXPECT_EQ(p->colorCount, 5);
    EXPECT_EQ(p->tutorial_outer, TutorialPageOuterType::SUBOOSTER_MOVE);
    EXPECT_EQ(p->tutorial, TutorialType::MISSION_JAM);
    EXPECT_EQ(p->difficult, Difficults::Hard);
    EXPECT_FLOAT_EQ(p->stonePortion, 0.25f);
    EXPECT_EQ(p->stonePortionLevel, 2);
    EXPECT_FLOAT_EQ(p->bunnyPortion, 0.125f);
    EXPECT_EQ(p->firstStarScore, 10);
    EXPECT_EQ(p->secondStarScore, 20);
    EXPECT_EQ(p->thirdStarScore, 30);
    EXPECT_EQ(p->limitation, Limitation::Time);
    EXPECT_EQ(p->limit, 90);
    EXPECT_EQ(p->target, FieldTarget::Jam);
    EXPECT_EQ(p->targetColorCount, 3);
    EXPECT_EQ(p->targetSugarDropsCount, 4);
    EXPECT_EQ(p->targetStoneCount, 5);
    EXPECT_EQ(p->targetLollipopCount, 6);
    EXPECT_EQ(p->targetBunnyCount, 7);
    EXPECT_FLOAT_EQ(p->ai_difficult, 0.5f);
}

// Spaces around the digits and a leading plus are accepted, and 5.0 passes because it has no
// fraction. A value such as 2.5 is refused in the damaged cases below.
TEST(LevelReader, NumbersAsTextOrWholeFloats) {
    const auto p = Read(R"({"width": " 6 ", "height": 5.0, "limit": "+12"})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 6);
    EXPECT_EQ(p->height, 5);
    EXPECT_EQ(p->limit, 12);
}

// An enum value that cannot be matched costs only that field, unlike a malformed number, which
// costs the level. The number 3 for tutorial_outer is not used as an index into the enum; it falls
// back to NONE as well.
TEST(LevelReader, UnknownEnumNamesFallBack) {
    engine::LogCapture cap;
    const auto p =
        Read(R"({"tutorial": "NOPE", "tutorial_outer": 3, "difficult": "", "limitation": "Turns"})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tutorial, TutorialType::NONE);
    EXPECT_EQ(p->tutorial_outer, TutorialPageOuterType::NONE);
    EXPECT_EQ(p->difficult, Difficults::Normal);
    EXPECT_EQ(p->limitation, Limitation::Moves);
    EXPECT_TRUE(cap.Contains("\"limitation\""));
}

TEST(LevelReader, Targets) {
    HookGuard guard;
    int raised = 0;
    LevelReader::onUnknownTarget = [&] { ++raised; };

    // Names separated by commas are combined as bit flags: Color gives 8 and Jam gives 32, so the
    // result is 40.
    auto p = Read(R"({"target": "Color,Jam"})");
    EXPECT_EQ(static_cast<int>(p->target), 40);
    EXPECT_TRUE(HasFlag(p->target, FieldTarget::Color) && HasFlag(p->target, FieldTarget::Jam));
    // A number is taken as the bit pattern itself: 48 is 16 for SugarDrop plus 32 for Jam, and it
    // does not raise the hook.
    p = Read(R"({"target": 48})");
    EXPECT_EQ(p->target, FieldTarget::SugarDrop | FieldTarget::Jam);
    EXPECT_EQ(raised, 0);

    engine::LogCapture cap;
    // An unknown target name does not cost the level. It falls back to None, raises the hook once
    // and puts the name in the log.
    p = Read(R"({"target": "Treasure"})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->target, FieldTarget::None);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(cap.Contains("Treasure"));

    // A missing key keeps None without asking for fresh data.
    Read(R"({"number": 1})");
    EXPECT_EQ(raised, 1);
}

TEST(LevelReader, ColourValues) {
    // A given list replaces the six default zeros without padding, so the stored list can be
    // shorter than six and code that indexes it by colour has to check its size.
    auto p = Read(R"({"target_color_values": "10,0,12"})");
    EXPECT_EQ(*p->countOfEachTargetCount, (std::vector<int>{10, 0, 12}));
    p = Read(R"({"target_color_values": 7})");
    EXPECT_EQ(*p->countOfEachTargetCount, (std::vector<int>{7}));

    // Only six colour slots exist; the rest is dropped rather than read past them later.
    std::vector<LevelProblem> problems;
    p = LevelReader::ReadLevel(Korvane::test::OrderedJson(R"({"number": 3, "target_color_values": "1,2,3,4,5,6,7,8"})"),
                               problems);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p->countOfEachTargetCount, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(problems.size(), 1u);
    // Trimming the list is reported, but the level is kept.
    EXPECT_FALSE(problems[0].skipped);
    EXPECT_EQ(problems[0].where, "level 3");
}

// Covers a cell with all its keys, two cells without a usable position (one lacks x, one has a
// negative x), and two cells at the same position. The cells that are kept stay in the order of
// the text, which the indexes below rely on.
TEST(LevelReader, Slots) {
    const auto p = Read(R"({"slot": [
        {"x": 1, "y": 2, "generator": false, "biscuit": 2, "glass_level": "1", "jam": "Jam", "block": "Weed",
         "block_level": 3, "teleport": "3,4", "gravity": "left", "tags": "SugarDrop,Exit", "chip": "SimpleChip",
         "color_id": 2, "stone_level": 1},
        {"y": 5},
        {"x": -1, "y": 5},
        {"x": 0, "y": 0, "gravity": "sideways", "teleport": " 5 , -6 "},
        {"x": 0, "y": 0, "chip": "Stone"}
    ]})");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->slots->size(), 3u);  // the two without a position are left out; the duplicate stays
    const SlotSettings& a = (*p->slots)[0];
    EXPECT_EQ(a.position, int2(1, 2));
    // The text says false here, yet the cell becomes a generator. To switch one off, the key has
    // to be removed.
    EXPECT_TRUE(a.generator);  // presence alone decides
    EXPECT_EQ(a.biscuit_level, 2);
    EXPECT_EQ(a.glass_level, 1);
    EXPECT_EQ(a.jam, "Jam");
    EXPECT_EQ(a.block_type, "Weed");
    EXPECT_EQ(a.block_level, 3);
    EXPECT_EQ(a.teleport, int2(3, 4));
    EXPECT_EQ(a.gravity, Side::Left);
    EXPECT_EQ(*a.tags, (std::vector<std::string>{"SugarDrop", "Exit"}));
    EXPECT_EQ(a.chip, "SimpleChip");
    EXPECT_EQ(a.color_id, 2);
    EXPECT_EQ(a.stone_level, 1);

    const SlotSettings& b = (*p->slots)[1];
    EXPECT_EQ(b.position, int2(0, 0));
    // The unknown direction "sideways" falls back to Bottom, which is also the gravity of a cell
    // that names none.
    EXPECT_EQ(b.gravity, Side::Bottom);
    // Spaces around each number are dropped and a negative target is stored as it stands.
    EXPECT_EQ(b.teleport, int2(5, -6));
    EXPECT_FALSE(b.generator);
    EXPECT_EQ(b.chip, "");
    EXPECT_TRUE(b.tags->empty());

    EXPECT_EQ((*p->slots)[2].chip, "Stone");
    // A cell without a teleport holds int2::Null, because (0, 0) is a real cell and could not
    // serve as the mark for none.
    EXPECT_EQ((*p->slots)[2].teleport, int2::Null);
}

// Walls follow the same position rule as slots: an element that lacks x or y, or has a negative
// one, is dropped without costing the level. Zero is still valid, and the order of the keys does
// not matter, so {"y": 3, "x": "4"} becomes (4, 3).
TEST(LevelReader, Walls) {
    const auto p = Read(R"({"wallh": [{"x": 1, "y": 1}, {"x": 2}, {"y": 3, "x": "4"}],
                            "wallv": [{"x": -1, "y": 0}, {"x": 0, "y": 0}]})");
    ASSERT_TRUE(p);
    EXPECT_EQ(*p->wall_horizontal, (std::vector<int2>{{1, 1}, {4, 3}}));
    EXPECT_EQ(*p->wall_vertical, (std::vector<int2>{{0, 0}}));
}

// Each text has a sound number and exactly one fault, so the expected problem is always "level 5:
// " followed by the message. Among the faults, 99999999999 does not fit a 32-bit int, null is not
// treated like a missing key, and "1,,2" has an empty part between its commas.
TEST(LevelReader, DamagedLevelsAreLeftOutWithOneLogLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"number": 5, "width": "nine"})", "\"width\" is not an integer"},
        {R"({"number": 5, "limit": 2.5})", "\"limit\" is not an integer"},
        {R"({"number": 5, "star1": 99999999999})", "\"star1\" is not an integer"},
        {R"({"number": 5, "height": null})", "\"height\" is not an integer"},
        {R"({"number": 5, "stones": "lots"})", "\"stones\" is not a number"},
        {R"({"number": 5, "target_color_values": "1,,2"})",
         "\"target_color_values\" is not integers separated by commas"},
        {R"({"number": 5, "slot": {"x": 0, "y": 0}})", "\"slot\" is not an array of objects"},
        {R"({"number": 5, "slot": [{"x": 0, "y": 0}, 7]})", "\"slot\" is not an array of objects"},
        {R"({"number": 5, "wallh": "none"})", "\"wallh\" is not an array of objects"},
        {R"({"number": 5, "wallv": [[0, 0]]})", "\"wallv\" is not an array of objects"},
        {R"({"number": 5, "slot": [{"x": "a", "y": 0}]})", "\"x\" is not an integer"},
        {R"({"number": 5, "slot": [{"x": 0, "y": 0, "teleport": "3;4"}]})",
         "\"teleport\" is not two integers"},
        {R"({"number": 5, "slot": [{"x": 0, "y": 0, "teleport": "3"}]})", "\"teleport\" is not two integers"},
        {R"({"number": 5, "slot": [{"x": 0, "y": 0, "teleport": "1,2,3"}]})",
         "\"teleport\" is not two integers"},
        {R"({"number": 5, "slot": [{"x": 0, "y": 0, "color_id": "red"}]})", "\"color_id\" is not an integer"},
        {R"({"number": 5, "slot": [{"x": 0, "y": 0, "chip": ["SimpleChip"]}]})", "\"chip\" is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The capture and the problem list are created anew for each case, so the counts of one
        // below belong to that case alone.
        engine::LogCapture cap;
        std::vector<LevelProblem> problems;
        EXPECT_EQ(LevelReader::ReadLevel(Korvane::test::OrderedJson(c.text), problems), nullptr);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].Text(), std::string("level 5: ") + c.message);
        EXPECT_TRUE(problems[0].skipped);
        ASSERT_EQ(cap.Lines().size(), 1u);
        EXPECT_NE(cap.Lines()[0].find("level 5 left out"), std::string::npos) << cap.Lines()[0];
        EXPECT_NE(cap.Lines()[0].find(c.message), std::string::npos) << cap.Lines()[0];
        // The public reader gives nothing rather than half a level.
        EXPECT_EQ(FieldAssistant::JsonToLevelProfile(Korvane::test::OrderedJson(c.text)), nullptr);
    }
}

// Reading goes on after the first fault, so one pass lists everything wrong with a level. The
// fallback for "brutal" stands in the same list, between the two faults that cost the level.
TEST(LevelReader, AllProblemsOfALevelAreListed) {
    engine::LogCapture cap;
    std::vector<LevelProblem> problems;
    const auto p = LevelReader::ReadLevel(
        Korvane::test::OrderedJson(
            R"({"number": 9, "width": "x", "difficult": "brutal", "slot": [{"x": 0, "y": 0, "teleport": "?"}]})"),
        problems);
    EXPECT_EQ(p, nullptr);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_TRUE(problems[0].skipped);
    EXPECT_FALSE(problems[1].skipped);  // the unknown name has a fallback
    EXPECT_TRUE(problems[2].skipped);
    // The log counts only the problems that cost the level. Of the three listed, "width" is named
    // and the teleport is the one more; the unknown difficulty is not counted.
    EXPECT_TRUE(cap.Contains("level 9 left out: \"width\" is not an integer (\"x\") and 1 more problems"));
}

// When the number cannot be read, the problem names the element by its place in the list, counted
// from 1. The first element is sound, so the faults are at entries 2 and 3.
TEST(LevelReader, LevelsWithoutAUsableNumberAreNamedByPlace) {
    std::vector<LevelProblem> problems;
    LevelReader::ParseEpisodeText(R"([{"number": 1}, {"number": "one", "width": 4}, 5])", problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].Text(), "entry 2: \"number\" is not an integer");
    EXPECT_EQ(problems[1].Text(), "entry 3: is not a JSON object");
}

// One damaged level costs only itself: the levels kept come back without a gap or a null entry, so
// an index in the result is not an index in the text.
TEST(LevelReader, EpisodeKeepsTheSoundLevels) {
    std::vector<LevelProblem> problems;
    std::optional<int> version;
    const auto levels =
        LevelReader::ParseEpisodeText(FixtureText("episode_one_damaged.json"), problems, &version);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->level, 31);
    EXPECT_EQ(levels[1]->level, 33);
    // An empty optional never equals 2, so this also proves that a version was found.
    EXPECT_EQ(version, 2);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Text(), "level 12: \"teleport\" is not two integers");
}

// Three shapes are accepted: a single level object, an array of levels, and an object with
// "levels" and a version. Problems with the text as a whole carry no level or entry prefix.
TEST(LevelReader, TextShapes) {
    struct Case {
        const char* text;
        size_t levels;
        const char* problem;  // first problem, or empty
    } cases[] = {
        {R"({"number": 2})", 1, ""},
        {R"([{"number": 2}, {"number": 3}])", 2, ""},
        {R"({"version": 4, "levels": [{"number": 2}]})", 1, ""},
        {R"({"version": "new", "levels": []})", 0, "\"version\" is not an integer"},
        {R"({"levels": {"number": 2}})", 0, "\"levels\" is not an array"},
        {R"("level")", 0, "is neither a level object nor a list of levels"},
        {R"({"number": 2)", 0, "is not a JSON text (error at byte 13)"},
        {"", 0, "is not a JSON text (error at byte 1)"},
        {R"({"number": 2, "width": 1e400})", 0, "is not a JSON text (a number is out of range)"},
    };
    // Byte positions count from 1. The cut-off text {"number": 2 is 12 bytes long, so its end is
    // reported at byte 13, and an empty text fails at byte 1. 1e400 is beyond the range of a
    // double, which makes the whole text unreadable and not just that level.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<LevelProblem> problems;
        const auto levels = LevelReader::ParseEpisodeText(c.text, problems);
        EXPECT_EQ(levels.size(), c.levels);
        // Only the first problem is compared, so a case may produce more than one.
        if (*c.problem) {
            ASSERT_FALSE(problems.empty());
            EXPECT_EQ(problems[0].Text(), c.problem);
        } else {
            EXPECT_TRUE(problems.empty());
        }
    }
}

TEST(LevelReader, SoundFixture) {
    std::vector<LevelProblem> problems;
    const auto levels = LevelReader::ParseEpisodeText(FixtureText("sound.json"), problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(levels.size(), 1u);
    // This reference points into the profile owned by levels, so levels has to stay alive for the
    // checks below.
    const auto& p = *levels[0];
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.slots->size(), 25u);
    EXPECT_EQ(p.target, FieldTarget::Color);
    EXPECT_EQ(*p.countOfEachTargetCount, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ((*p.slots)[6].teleport, int2(3, 4));
    EXPECT_EQ((*p.slots)[7].gravity, Side::Left);
    int generators = 0;
    for (const auto& s : *p.slots) generators += s.generator;
    EXPECT_EQ(generators, 5);
    EXPECT_EQ(p.wall_vertical->size(), 2u);
}

// A cloned profile has its own scalars but holds the same list objects as its source, so an edit
// to a list through either one shows in both. The levelID is the exception among the scalars: the
// clone starts at -1 instead of taking over 11.
TEST(LevelProfileTest, GetCloneSharesListsButNotScalars) {
    const auto source = Read(R"({"number": 3, "width": 6, "slot": [{"x": 0, "y": 0, "tags": "a"}]})");
    source->levelID = 11;
    const auto clone = source->GetClone();
    EXPECT_EQ(clone->levelID, -1);
    EXPECT_EQ(source->levelID, 11);
    EXPECT_EQ(clone->width, 6);
    clone->width = 4;
    clone->limit = 1;
    clone->target = FieldTarget::Boss;
    EXPECT_EQ(source->width, 6);
    EXPECT_EQ(source->limit, 30);
    EXPECT_EQ(source->target, FieldTarget::None);
    // The lists are the same lists.
    EXPECT_EQ(clone->slots, source->slots);
    // These compare the pointers, not the contents, so a clone with equal but separate lists would
    // fail.
    EXPECT_EQ(clone->countOfEachTargetCount, source->countOfEachTargetCount);
    EXPECT_EQ(clone->wall_vertical, source->wall_vertical);
    EXPECT_EQ(clone->wall_horizontal, source->wall_horizontal);

    // A cloned cell behaves the same way: chip is its own, so "Sugar" stays out of the source,
    // while tags is shared and the pushed "b" turns the source's list into {"a", "b"}.
    SlotSettings cell = (*source->slots)[0].GetClone();
    cell.chip = "Sugar";
    cell.tags->push_back("b");
    EXPECT_EQ((*source->slots)[0].chip, "");
    EXPECT_EQ(*(*source->slots)[0].tags, (std::vector<std::string>{"a", "b"}));
}
