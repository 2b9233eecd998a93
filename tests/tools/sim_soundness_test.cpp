// Level files a designer gets wrong, through the simulator: what cannot be played is refused at
// once with one line, what plays but cannot be won (or is won at the start) is named by validate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimProcess.h"

using simtest::Result;

namespace {

class SimSoundness : public simtest::SimTest {
  protected:
    static std::string Path(const std::string& name) {
        return std::string(ZF_TEST_FIXTURES) + "/levels/" + name;
    }
};

}  // namespace

TEST_F(SimSoundness, LevelsTheBoardCannotPlayAreRefusedByRunAndPlay) {
    struct Case {
        const char* file;
        const char* line;  // after "FILE: "
    } cases[] = {
        {"board_huge.json", "level 43: \"width\" 60000 is outside 1..12"},
        {"loop_endless.json",
         "level 41: cells (0, 0), (0, 1), (0, 2) make a loop that pieces fall round for ever"},
    };
    for (const auto& c : cases)
        for (const char* command : {"run", "play"}) {
            SCOPED_TRACE(std::string(command) + " " + c.file);
            const Result r = Run(std::string(command) + " '" + Path(c.file) + "'");
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.err, "zentrafoil-sim: " + Path(c.file) + ": " + c.line + "\n");
            EXPECT_EQ(r.out, "");
        }
}

// A loop that a generator feeds from outside fills up and rests: the level plays.
TEST_F(SimSoundness, ALoopThatFillsUpComesToRest) {
    const Result r =
        Run("run '" + Path("loop_resting.json") + "' --do 'settle 30' --do dump --no-final-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["busy"], 0);
    EXPECT_LT(dumps[0]["time"].get<double>(), 30.0) << "it never came to rest";
    int pieces = 0;
    for (const auto& c : dumps[0]["cells"]) pieces += !c["chip"].is_null();
    EXPECT_EQ(pieces, 9) << "every cell of the loop is filled";
}

// Cells outside the rectangle are left out of the level everywhere, with one line naming them.
TEST_F(SimSoundness, CellsOutsideTheBoardAreLeftOutOfThePlayedLevel) {
    const Result r = Run("run '" + Path("cells_outside.json") + "' --do 'settle 10'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("level 44: slots (3, 0), (3, 1), (3, 2) lie outside the 3x3 board, left out"),
              std::string::npos)
        << r.err;
    const auto dumps = r.Dumps();
    ASSERT_FALSE(dumps.empty());
    for (const auto& c : dumps.back()["cells"]) EXPECT_LT(c["x"].get<int>(), 3) << c.dump();

    const Result v = Run("validate '" + Path("cells_outside.json") + "'");
    EXPECT_EQ(v.exitCode, 1);
    ASSERT_EQ(v.lines.size(), 2u);
    EXPECT_EQ(v.lines[0], Path("cells_outside.json") +
                              ": level 44: slots (3, 0), (3, 1), (3, 2) lie outside the 3x3 board, left out");
}

// One level per mistake; validate prints one line for each and exits 1.
TEST_F(SimSoundness, ValidateNamesWhatALevelMeansAsWellAsHowItIsWritten) {
    const std::string file = Path("designer_mistakes.json");
    const Result r = Run("validate '" + file + "'");
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<std::string> expected = {
        "level 1: unknown key \"limitaton\", ignored",
        "level 11: cells (0, 0), (0, 1), (0, 2) make a loop that pieces fall round for ever",
        "level 2: slot (1, 1): \"block\" \"Crate\" is no block kind",
        "level 3: slot (0, 0): \"jam\" \"Jam C\" is no jam kind (\"Jam A\" or \"Jam B\")",
        "level 4: slot (2, 0): \"chip\" \"SuperBomb\" is no piece of the catalogue",
        "level 5: the \"Biscuit\" goal is met before the first move: no cell has a biscuit",
        "level 6: the \"SugarDrop\" goal cannot be reached: no cell is tagged \"SugarDrop\" as an exit",
        "level 7: the \"Jam\" goal cannot be reached: no cell starts with \"Jam A\" to spread",
        "level 8: the \"Color\" goal cannot be reached: \"target_color_values\" asks for colour 5, the level "
        "has 4 (\"color_count\")",
        "level 9: the \"Duel\" goal has no opponent: no cell starts with \"Jam B\"",
        "level 10: the \"Boss\" goal has no opponent: \"target_boss_count\" is 0",
        "1 file checked, 10 levels read, 11 problems",
    };
    std::vector<std::string> got;
    for (const auto& l : r.lines) got.push_back(l.rfind(file + ": ", 0) == 0 ? l.substr(file.size() + 2) : l);
    EXPECT_EQ(got, expected);
}

// The levels we ship are free of every one of these problems.
TEST_F(SimSoundness, TheShippedEpisodesValidateClean) {
    const std::string ep = std::string(ZF_TEST_FIXTURES) + "/../../data/resources/ep/";
    const Result r = Run("validate '" + ep + "ep_0001.txt' '" + ep + "ep_0002.txt'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST_F(SimSoundness, ASwapThatPointsOffTheBoardOrIntoABlockIsExplained) {
    // A move on the bottom row (red, red, blue, red), a crate at its end, a wall above its first cell.
    const std::string level = WriteScratch("crate.json", R"({"number": 1, "width": 5, "height": 2, "slot": [
        {"x": 0, "y": 0, "chip": "SimpleChip", "color_id": 1}, {"x": 1, "y": 0, "chip": "SimpleChip", "color_id": 1},
        {"x": 2, "y": 0, "chip": "SimpleChip", "color_id": 2}, {"x": 3, "y": 0, "chip": "SimpleChip", "color_id": 1},
        {"x": 4, "y": 0, "block": "Block"},
        {"x": 0, "y": 1, "chip": "SimpleChip", "color_id": 3}, {"x": 1, "y": 1, "chip": "SimpleChip", "color_id": 4},
        {"x": 2, "y": 1, "chip": "SimpleChip", "color_id": 3}, {"x": 3, "y": 1, "chip": "SimpleChip", "color_id": 4},
        {"x": 4, "y": 1, "chip": "SimpleChip", "color_id": 3}], "wallh": [{"x": 0, "y": 1}]})");
    struct Case {
        const char* step;
        const char* why;
    } cases[] = {
        {"swap 0 0 Left", "the swap points off the board: (-1, 0) is not a cell of the board"},
        {"swap 3 0 Right", "the swap points into a block: the cell (4, 0) is covered by one"},
        {"swap 0 0 Top", "a wall stands between (0, 0) and (0, 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const Result r = Run("run '" + level + "' --do '" + c.step + "'");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find(std::string("no swap asked for: ") + c.why), std::string::npos) << r.err;
    }
}
