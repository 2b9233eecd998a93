// The run command from outside: scripted swaps on fixture boards, the dump's shape, replays and
// the exit codes of bad command lines and bad levels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "support/TestJson.h"

using nlohmann::ordered_json;
using simtest::Result;

namespace {

class SimRun : public simtest::SimTest {
  protected:
    // The cells of a dump by "x,y".
    static std::map<std::string, ordered_json> Cells(const ordered_json& dump) {
        // Keyed by position so that a test need not know the order of the cells array. The map
        // holds copies, so it outlives the dump. Looking up a position that is not on the board
        // with operator[] adds a null value, which then reads like an empty cell.
        std::map<std::string, ordered_json> cells;
        for (const auto& c : dump["cells"])
            cells[std::to_string(c["x"].get<int>()) + "," + std::to_string(c["y"].get<int>())] = c;
        return cells;
    }
    static int Pieces(const ordered_json& dump) {
        int n = 0;
        // The comparison adds 1 for a cell with a piece and 0 for an emptied one, whose chip is
        // null but which is still listed. The full five by five board therefore gives 25.
        for (const auto& c : dump["cells"]) n += !c["chip"].is_null();
        return n;
    }
};

// An ordered_json object keeps its keys in the order they were written, so comparing this list
// checks the order as well as the names. The plain json type would sort them and hide a change of
// order.
std::vector<std::string> Keys(const ordered_json& o) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : o.items()) keys.push_back(k);
    return keys;
}

}  // namespace

// A horizontal line of three at the top of a board without generators: the swap completes it,
// the three cells stay empty and the move is charged.
TEST_F(SimRun, SwapCompletingALineOfThree) {
    // The top row reads 1 1 2 1 3. Swapping x 2 with its right neighbour gives 1 1 1 2 3, a line
    // at x 0 to 2. There are two dumps: the one asked for before the swap and the final one, which
    // is printed without a step.
    const Result r = Run("run " + Fixture("sim_line3.json") + " --do dump --do 'swap 2 4 Right' --do settle");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const ordered_json& before = dumps[0];
    const ordered_json& after = dumps[1];

    // The page can be null in a dump, so its name is checked only when there is one; the rest of
    // the test holds either way.
    if (!before["page"].is_null()) {
        EXPECT_EQ(before["page"], "Field");
    }
    EXPECT_EQ(before["session"]["isPlaying"], true);
    EXPECT_EQ(before["session"]["score"], 0);
    EXPECT_EQ(Pieces(before), 25);

    EXPECT_EQ(after["session"]["score"], 100);
    // Taken relative to the first dump, so the check is that one matching swap costs exactly one
    // move, whatever limit the fixture sets.
    EXPECT_EQ(after["session"]["movesCount"], before["session"]["movesCount"].get<int>() - 1);
    EXPECT_EQ(after["session"]["swapEvent"], 1);
    EXPECT_EQ(after["busy"], 0);
    // 25 pieces less the three matched ones. Nothing refills the row, so the count also shows that
    // no other piece was lost.
    EXPECT_EQ(Pieces(after), 22);
    auto cells = Cells(after);
    for (const char* gone : {"0,4", "1,4", "2,4"}) EXPECT_TRUE(cells[gone]["chip"].is_null()) << gone;
    // The piece that moved away from the line stands where it was swapped to.
    EXPECT_EQ(cells["3,4"]["chip"], "SimpleChip");
    // The id is the piece's colour. The value expected at x 3 is read from x 2 of the earlier
    // dump, which shows that the piece travelled instead of a new one being made in its place.
    EXPECT_EQ(cells["3,4"]["id"], Cells(before)["2,4"]["id"]);
    // A null result means that the level is still going on; a finished one has a word here, such
    // as \"win\".
    EXPECT_TRUE(after["result"].is_null());
    EXPECT_GT(after["frame"].get<long>(), before["frame"].get<long>());
}

// A swap that makes no match is undone without cost: the board, the moves and swapEvent stay,
// eventCount counts the undone swap.
TEST_F(SimRun, SwapWithoutMatchIsUndone) {
    // Row 4 is the top row, so y grows upwards and Top of 4 0 is the cell 4 1. Neither colour
    // completes a line in its new place.
    const Result r = Run("run " + Fixture("sim_line3.json") + " --do dump --do 'swap 4 0 Top' --do settle");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    // Compares all fields of all cells, so a piece left in the wrong place or a changed layer
    // would show. EXPECT_TRUE keeps two whole boards out of the failure message.
    EXPECT_TRUE(dumps[1]["cells"] == dumps[0]["cells"]) << "the board changed";
    EXPECT_EQ(dumps[1]["session"]["movesCount"], dumps[0]["session"]["movesCount"]);
    EXPECT_EQ(dumps[1]["session"]["swapEvent"], dumps[0]["session"]["swapEvent"]);
    EXPECT_EQ(dumps[1]["session"]["score"], 0);
    // This is what tells an undone swap from one that was never tried: eventCount rises by one
    // while swapEvent, which counts the matching swap in the test above, stays put.
    EXPECT_EQ(dumps[1]["session"]["eventCount"], dumps[0]["session"]["eventCount"].get<int>() + 1);
}

// The key lists below fix the dump's format. A key that is added, renamed or moved in the
// simulator has to change here at the same place, or the test fails even though the values are
// right.
TEST_F(SimRun, DumpHasEveryKeyInOrder) {
    const Result r = Run("run " + Fixture("sim_line3.json"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 1u);  // the final dump
    const ordered_json& d = dumps[0];
    EXPECT_EQ(Keys(d),
              (std::vector<std::string>{"frame", "time", "level", "width", "height", "page", "result",
                                        "session", "busy", "cells", "events", "sounds", "inventory",
                                        "useBooster", "bag", "tutorial", "duel", "hash"}));
    // Asserted first because get<std::string>() throws on another type. The two checks after it
    // ask for exactly 16 lowercase hexadecimal digits, so a small hash has to keep its leading
    // zeros.
    ASSERT_TRUE(d["hash"].is_string());
    EXPECT_EQ(d["hash"].get<std::string>().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(d["hash"].get<std::string>().size(), 16u);
    // Names are compared letter by letter, \"iteraction\" and \"swaping\" included, so a spelling
    // can only be changed in the dump and here together.
    EXPECT_EQ(Keys(d["session"]), (std::vector<std::string>{"isPlaying",
                                                            "iteraction",
                                                            "swaping",
                                                            "wait",
                                                            "isBurstTime",
                                                            "outOfLimit",
                                                            "targetRoutineIsOver",
                                                            "limitationRoutineIsOver",
                                                            "movesCount",
                                                            "timeLeft",
                                                            "score",
                                                            "stars",
                                                            "bombsCount",
                                                            "eventCount",
                                                            "swapEvent",
                                                            "lastMovementId",
                                                            "colorMask",
                                                            "countOfEachTargetCount",
                                                            "counters",
                                                            "reachedTheTargets"}));
    // The counters are a nested object with an order of its own. They are listed even on this
    // board, which holds nothing but simple pieces, so a reader of the dump need not test whether
    // a key is there.
    EXPECT_EQ(
        Keys(d["session"]["counters"]),
        (std::vector<std::string>{"blockCountTotal", "chocolateCountTotal", "biscuitCountTotal",
                                  "glassCountTotal", "stoneCountRemain", "jamCountRemain", "bossCountRemain",
                                  "bunnyCountRemain", "cakeCountTotal", "bagCountTotal", "weedCountTotal",
                                  "lollipopCountTotal", "targetSugarDropsCount", "creatingSugarDropsCount"}));
    EXPECT_EQ(d["level"], 1);
    EXPECT_EQ(d["width"], 5);
    EXPECT_EQ(d["height"], 5);
    EXPECT_EQ(d["session"]["movesCount"], 10);
    // Slot n holding n means that colours are not rotated on this level. The two id checks at the
    // end of the test rely on it: with another mask the same fixture would give other ids.
    EXPECT_EQ(d["session"]["colorMask"], Korvane::test::OrderedJson("[0,1,2,3,4,5]"));  // level 1: no rotation
    ASSERT_EQ(d["cells"].size(), 25u);
    // The first cell stands for the others as far as key names go; the loop below then looks at
    // the values in all 25.
    const ordered_json& cell = d["cells"][0];
    EXPECT_EQ(Keys(cell),
              (std::vector<std::string>{"x", "y", "chip", "id", "block", "blockLevel", "layer", "layerLevel",
                                        "jam", "generator", "gravity", "shadow", "sugarDrop"}));
    // Nothing on this board but simple pieces: every absent thing is null, not left out.
    for (const auto& c : d["cells"]) {
        EXPECT_EQ(c["chip"], "SimpleChip");
        for (const char* k : {"block", "blockLevel", "layer", "layerLevel", "jam"})
            EXPECT_TRUE(c[k].is_null()) << k;
        // No cell makes new pieces, which is why the matched cells in the line-of-three test stay
        // empty instead of filling up again.
        EXPECT_EQ(c["gravity"], "Bottom");
        EXPECT_EQ(c["generator"], false);
    }
    // The fixture's colour ids are 1-based logical colours; level 1 maps them to ids 0..3.
    EXPECT_EQ(Cells(d)["0,4"]["id"], 0);
    EXPECT_EQ(Cells(d)["4,4"]["id"], 2);
    EXPECT_TRUE(d["events"].is_array());
    EXPECT_TRUE(d["sounds"].is_array());
}

// Events and sounds are reported once, in the first dump after they happened.
TEST_F(SimRun, EventsAndSoundsSinceThePreviousDump) {
    if (!HasInterface()) GTEST_SKIP() << "the game has no interface yet";
    // The first dump collects what happened at the start, the second follows it with no step
    // between, and the third comes after a match. The final dump is turned off so that exactly
    // these three are printed.
    const Result r = Run("run " + Fixture("sim_line3.json") +
                         " --do dump --do dump --do 'swap 2 4 Right' --do settle --do dump --no-final-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 3u);
    // All six parts are strings, the numbers too. JSON equality does not convert types, so an
    // event holding 10 instead of \"10\" would not match.
    const ordered_json start =
        Korvane::test::OrderedJson(R"(["i_scene_start_0000", "level_0001", "get", "0", "10", "0"])");
    bool started = false;
    // Looks through the whole list, since other events may be reported along with the start and
    // their order is not what is tested here.
    for (const auto& e : dumps[0]["events"]) started |= e == start;
    EXPECT_TRUE(started) << dumps[0]["events"].dump();
    // The first dump has used up what there was to report. The key must still hold an empty array,
    // because null or a missing key would not compare equal to one.
    EXPECT_EQ(dumps[1]["events"], ordered_json::array());
    EXPECT_EQ(dumps[1]["sounds"], ordered_json::array());
    // The same frame number shows that a dump takes no game time, so adding one between steps does
    // not move what follows.
    EXPECT_EQ(dumps[1]["frame"], dumps[0]["frame"]);
    EXPECT_FALSE(dumps[2]["sounds"].empty()) << "a match plays its sounds";
}

// Same seed, same steps: the same bytes. A different seed fills the board differently.
TEST_F(SimRun, SameSeedSameOutput) {
    // The first dump shows the untouched board and the final one the state after the bot's moves
    // and both kinds of waiting, so the byte comparison covers the bot's choices and the clock as
    // well as the first filling.
    const std::string steps = " --do dump --do 'autoplay 3' --do 'wait 2.5' --do 'frames 7'";
    const Result a = Run("run " + Fixture("sim_score30.json") + " --seed 7" + steps);
    const Result b = Run("run " + Fixture("sim_score30.json") + " --seed 7" + steps);
    const Result c = Run("run " + Fixture("sim_score30.json") + " --seed 8" + steps);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(a.lines.size(), 2u);
    // Compared as a whole; the dumps are too long to print.
    EXPECT_TRUE(a.out == b.out) << "the same seed and steps printed different dumps";
    EXPECT_FALSE(a.lines[1] == c.lines[1]) << "another seed played exactly alike";
    const auto dumps = a.Dumps();
    // Equal hashes would mean that the hash leaves out what the moves changed. The next check does
    // the same for two seeds after the same steps.
    EXPECT_NE(dumps[0]["hash"], dumps[1]["hash"]) << "the state hash missed the moves";
    EXPECT_NE(dumps[1]["hash"], c.Dumps()[1]["hash"]) << "the state hash missed another seed's board";
    // Three bot moves at one each leave 27 of 30. A bot that tried swaps without a match would
    // have moves to spare, because undone swaps are free.
    EXPECT_EQ(dumps[1]["session"]["movesCount"], 27);
    EXPECT_GT(dumps[1]["session"]["score"].get<int>(), 0);
}

// Steps from a script (comments, blank lines) and from --do mix in command-line order.
TEST_F(SimRun, ScriptAndDoStepsInOrder) {
    // One line for each thing the script reader has to skip: a whole-line comment, an empty line,
    // and a comment behind a step, where the spaces before the # must not count as another
    // argument.
    const std::string script = WriteScratch("steps.txt",
                                            "# the line of three\n"
                                            "\n"
                                            "swap 2 4 Right   # completes it\n"
                                            "settle 30\n");
    // The script stands between two dumps to test the order. If script steps were run before or
    // after all the --do steps, one of the dumps would show the wrong side of the swap.
    const Result viaScript = Run("run " + Fixture("sim_line3.json") + " --do dump --script '" + script +
                                 "' --do dump --no-final-dump");
    const Result viaDo = Run("run " + Fixture("sim_line3.json") +
                             " --do dump --do 'swap 2 4 Right' --do 'settle 30' --do dump --no-final-dump");
    ASSERT_EQ(viaScript.exitCode, 0) << viaScript.err;
    EXPECT_TRUE(viaScript.out == viaDo.out) << "the script and the --do steps gave different dumps";
    const auto dumps = viaScript.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    // Equal outputs alone would also come from two runs that both ignored the swap; the score
    // shows that it was played.
    EXPECT_EQ(dumps[1]["session"]["score"], 100);
}

TEST_F(SimRun, FramesAndWaitAdvanceTheClock) {
    // A frame rate of 30 separates the two steps: 'frames 45' is 45 frames at any rate, while
    // 'wait 2' is 2 seconds times 30, so 60 frames.
    const Result r =
        Run("run " + Fixture("sim_line3.json") +
            " --fps 30 --do dump --do 'frames 45' --do dump --do 'wait 2' --do dump --no-final-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto d = r.Dumps();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[1]["frame"].get<long>() - d[0]["frame"].get<long>(), 45);
    EXPECT_EQ(d[2]["frame"].get<long>() - d[1]["frame"].get<long>(), 60);
    // Seconds to the hundredth; the frame number is the exact clock.
    EXPECT_NEAR(d[2]["time"].get<double>(), static_cast<double>(d[2]["frame"].get<long>()) / 30.0, 0.005);
}

TEST_F(SimRun, BadCommandLinesExit2) {
    const std::string level = Fixture("sim_line3.json");
    const std::string badScript = WriteScratch("bad.txt", "frames 3\nswap 1 2 Up\n");
    struct Case {
        std::string args;
        std::string message;  // part of standard error
    } cases[] = {
        {"run", "LEVEL"},
        {"run " + level + " --do 'frames x'", "\"x\" is not a whole number"},
        {"run " + level + " --do 'swap 1 2 Up'", "\"Up\" is not one of Top, Bottom, Left, Right"},
        {"run " + level + " --do 'swap 1 2'", "\"swap\" takes X Y SIDE"},
        {"run " + level + " --do 'jump 1'", "\"jump\" is not a step"},
        {"run " + level + " --do 'settle -1'", "is not a number of seconds"},
        {"run " + level + " --do 'autoplay 2 3'", "\"autoplay\" takes"},
        {"run " + level + " --script '" + badScript + "'", badScript + ":2: SIDE \"Up\""},
        {"run " + level + " --script /nonexistent/steps.txt",
         "/nonexistent/steps.txt: the script cannot be read"},
        {"run " + level + " --do 'drag 1 1'", "\"drag\" takes X Y SIDE [PIXELS]"},
        {"run " + level + " --do 'drag 1 1 Up'", "SIDE \"Up\" is not one of"},
        {"run " + level + " --do 'drag 1 1 Top 0'", "PIXELS \"0\" is not a positive distance"},
        {"run " + level + " --do 'drag 1 1 Top far'", "PIXELS \"far\""},
        {"run " + level + " --do 'tap 1'", "\"tap\" takes X Y"},
        {"run " + level + " --do 'tap x 1'", "X \"x\" is not an integer"},
        {"run " + level + " --param no_such_field=3", "--param no_such_field=3"},
        {"run " + level + " --param swap_duration=fast", "--param swap_duration=fast"},
        {"run " + level + " --param swap_duration", "is not NAME=VALUE"},
        {"run " + level + " --inventory '{\"gems\":5}'", "\"gems\" is not an item"},
        {"run " + level + " --inventory '{\"spoon\":-1}'", "\"spoon\" is not a whole number"},
        {"run " + level + " --inventory '{\"spoon\":\"two\"}'", "\"spoon\" is not a whole number"},
        {"run " + level + " --equip move,wings", "\"wings\" is not a start booster"},
        {"run " + level + " --equip move --inventory '{\"move\":0}'", "\"move\" has none in stock"},
        {"run " + level + " --do 'booster rocket'", "\"rocket\" is not an in-level booster"},
        {"run " + level + " --do 'booster'", "\"booster\" takes ID"},
        {"run " + level + " --do 'confirm now'", "\"confirm\" takes nothing"},
        {"run " + level + " --inventory '[1]'", "--inventory is not a JSON object"},
        {"run " + level + " --level 2", "there is no level 2"},
        {"run " + level + " --fps 0", "--fps"},
        {"run " + level + " --seed -4", "--seed"},
        {"run " + level + " --no-such-option", "no-such-option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        // Only a part of the message is compared, so its wording around the quoted word may
        // change. The quoted word itself is what tells the user which argument to correct.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Steps are checked before the game starts, so a mistake in the last one leaves no
        // half-finished run behind.
        EXPECT_EQ(r.out, "") << "nothing is simulated after a bad command line";
    }
}

TEST_F(SimRun, UnreadableLevelsExit3WithOneLine) {
    // The text breaks off after a comma, so it begins like a level but cannot be parsed.
    const std::string notJson = WriteScratch("not_json.json", "{\"number\": 1,");
    const std::string packed = WriteScratch("packed.txt", "QlpoOTFBWSZTWQ==\n");
    struct Case {
        std::string file;
        std::string message;
    } cases[] = {
        {"/nonexistent/level.json", "/nonexistent/level.json: cannot be read (No such file or directory)"},
        {notJson, notJson + ": is not a JSON text"},
        {packed, packed + ": is a packed episode"},
        {std::string(ZF_TEST_FIXTURES) + "/levels/bad_width.json", "level 7: \"width\" is not an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Result r = Run("run '" + c.file + "'");
        EXPECT_EQ(r.exitCode, 3);
        // A script that calls the simulator can show standard error as it is: one line that names
        // the file or the level, with nothing around it.
        EXPECT_EQ(simtest::Lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// An episode file with --level picks that level; a damaged one among sound ones does not stop it.
TEST_F(SimRun, EpisodeWithLevelNumber) {
    // Both runs read the same file and differ only in the level asked for, so the damage in level
    // 12 matters only to the run that wants to play it.
    const Result sound = Run("run " + Fixture("episode_one_damaged.json") + " --level 33");
    const Result damaged = Run("run " + Fixture("episode_one_damaged.json") + " --level 12");
    EXPECT_EQ(damaged.exitCode, 3);
    EXPECT_NE(damaged.err.find("level 12: \"teleport\" is not two integers"), std::string::npos)
        << damaged.err;
    ASSERT_EQ(sound.exitCode, 0) << sound.err;
    const auto d = sound.Dumps();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0]["level"], 33);
}

// The booster steps on a level whose bar is open: the spoon spends one of the stock given, the dump
// shows it, and the data folder keeps it for the next run; an equipped "move" adds three moves.
TEST_F(SimRun, BoosterStepsSpendTheInventoryAndEquipAddsMoves) {
    const std::string level = "'" + std::string(ZF_DEFAULT_DATA_DIR) + "/levels/demo/boosters.json'";
    // Both runs below are given this folder; it is the only thing that carries the stock from the
    // first to the second.
    const std::string dataDir = Scratch("booster_data");
    const Result r = Run("run " + level + " --data-dir '" + dataDir +
                         "' --inventory '{\"spoon\":2,\"move\":1}' --equip move --do settle --do 'booster spoon'"
                         " --do 'wait 0.5' --do 'tap 4 4' --do settle");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto d = r.Dumps().back();
    EXPECT_EQ(d["inventory"]["spoon"], 1);
    EXPECT_EQ(d["inventory"]["move"], 0);
    // Two boosters have left the stock by now, the spoon and the equipped \"move\", yet useBooster
    // stands at 1.
    EXPECT_EQ(d["useBooster"], 1);
    EXPECT_EQ(d["bag"], ordered_json::array());
    // The level's 30 moves and the three from the equipped booster. The spoon costs no move, or
    // this would be 32.
    EXPECT_EQ(d["session"]["movesCount"], 30 + 3);
    // Given neither --inventory nor --equip, so the stock it shows can only come from the data
    // folder. One spoon, not two, means that the folder holds the stock after the spoon was spent.
    const Result again = Run("run " + level + " --data-dir '" + dataDir + "'");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.Dumps().back()["inventory"]["spoon"], 1);
}
