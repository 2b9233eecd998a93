// The run command's gestures: drags and taps go through the touch input as a player's pointer
// does, and end in the swaps the swap step asks for directly.
#include <gtest/gtest.h>

#include <string>

#include "SimProcess.h"

using nlohmann::ordered_json;
using simtest::Result;

namespace {

class SimGesture : public simtest::SimTest {
  protected:
    // The final dump of a run of the line-of-three board with these steps.
    ordered_json Final(const std::string& steps, std::string* err = nullptr) {
        const Result r = Run("run " + Fixture("sim_line3.json") + " " + steps);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (err) *err = r.err;
        const auto dumps = r.Dumps();
        return dumps.empty() ? ordered_json() : dumps.back();
    }
    // What the board and the session say, without the clock.
    static ordered_json Board(const ordered_json& dump) {
        return {{"cells", dump["cells"]}, {"session", dump["session"]}, {"result", dump["result"]}};
    }
};

}  // namespace

// Row 4 reads 1 1 2 1 3: each of these makes a match of three or four, except the last, which
// is undone.
class SimGestureMove : public SimGesture, public ::testing::WithParamInterface<const char*> {};

TEST_P(SimGestureMove, DragEndsInTheSameSwapAsTheSwapStep) {
    const char* move = GetParam();
    const ordered_json swapped = Final(std::string("--do 'swap ") + move + "' --do settle");
    const ordered_json dragged = Final(std::string("--do 'drag ") + move + "' --do settle");
    ASSERT_TRUE(swapped.is_object() && dragged.is_object()) << move;
    EXPECT_EQ(Board(dragged), Board(swapped)) << move;
    EXPECT_GT(dragged["frame"].get<long>(), swapped["frame"].get<long>()) << "a drag takes frames";
}

INSTANTIATE_TEST_SUITE_P(SimGesture, SimGestureMove,
                         ::testing::Values("2 4 Right", "3 4 Left", "2 3 Top", "2 4 Bottom", "4 0 Top"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

// The matching drags scored, the last one did not.
TEST_F(SimGesture, AMatchingDragScoresAndAnUndoneOneCostsNoMove) {
    EXPECT_EQ(Final("--do 'drag 2 4 Right' --do settle")["session"]["score"], 100);
    EXPECT_EQ(Final("--do 'drag 4 0 Top' --do settle")["session"]["movesCount"], 10);
}

// The threshold is 5% of the screen's 1920 pixels: 96 pixels or less is no drag at all.
TEST_F(SimGesture, ShortDragDoesNothingAndOneBeyondTheThresholdSwaps) {
    const ordered_json start = Final("--do settle");
    std::string err;
    const ordered_json shorter = Final("--do 'drag 2 4 Right 95' --do settle", &err);
    EXPECT_EQ(Board(shorter), Board(start));
    EXPECT_NE(err.find("--do 1 (\"drag 2 4 Right 95\"): no swap"), std::string::npos) << err;
    const ordered_json longer = Final("--do 'drag 2 4 Right 97' --do settle");
    EXPECT_EQ(Board(longer), Board(Final("--do 'swap 2 4 Right' --do settle")));
}

TEST_F(SimGesture, TapThenTapANeighbourSwapsOtherTapsOnlySelect) {
    const ordered_json swapped = Final("--do 'swap 2 4 Right' --do settle");
    const ordered_json start = Final("--do settle");
    struct Case {
        const char* taps;
        bool swaps;
    };
    for (const Case k : {
             Case{"--do 'tap 2 4' --do 'tap 3 4'", true}, Case{"--do 'tap 3 4' --do 'tap 2 4'", true},
             Case{"--do 'tap 2 4' --do 'tap 2 4'", false},                  // the same piece stays selected
             Case{"--do 'tap 2 4' --do 'tap 4 4'", false},                  // not a neighbour: selects it
             Case{"--do 'tap 0 0' --do 'tap 2 4' --do 'tap 3 4'", true},    // the last selection counts
             Case{"--do 'tap 2 4' --do 'tap 9 9' --do 'tap 3 4'", true},    // off the board: kept
             Case{"--do 'tap 2 4' --do 'frames 30' --do 'tap 3 4'", true},  // a selection waits
         }) {
        const ordered_json after = Final(std::string(k.taps) + " --do settle");
        EXPECT_EQ(Board(after), Board(k.swaps ? swapped : start)) << k.taps;
    }
}

// While the pieces of one swap move, a drag is ignored; after the match, the emptied cells have
// nothing to drag.
TEST_F(SimGesture, DragsWhilePiecesMoveOrFromAnEmptyCellDoNothing) {
    const ordered_json swapped = Final("--do 'swap 2 4 Right' --do settle");
    std::string err;
    const ordered_json busy = Final("--do 'swap 2 4 Right' --do 'drag 0 0 Right' --do settle", &err);
    EXPECT_EQ(Board(busy), Board(swapped));
    EXPECT_NE(err.find("(\"drag 0 0 Right\"): no swap"), std::string::npos) << err;
    const ordered_json empty = Final("--do 'swap 2 4 Right' --do settle --do 'drag 1 4 Bottom' --do settle");
    EXPECT_EQ(Board(empty)["cells"], Board(swapped)["cells"]);
    EXPECT_EQ(Board(empty)["session"]["movesCount"], Board(swapped)["session"]["movesCount"]);
}
