// The routines that keep a level moving: hints for an idle player, the shuffle of a board without
// moves, the shake booster's shuffle, and the lose page when no shuffle helps.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "match_support.h"
#include "session/SessionHooks.h"
#include "session/SessionSupport.h"

using namespace Korvane;
using Korvane::testing::BoardOptions;
using Korvane::testing::MatchTest;
using Korvane::testing::PutCrate;

namespace {

// One move: (2,3) and (3,3) swapped complete the red row at the top.
const std::vector<std::string> kOneMove = {"R R - R -", "- - - - -", "- - - - -", "- - - - -"};
// Nothing can move on a board of fillers alone; this one also holds a bomb, a sugar piece and a
// stone, none of which gives a move either.
const std::vector<std::string> kNoMove = {"- - - - X", "- - - - -", "- - R:SimpleBomb - -", "- - - - -",
                                          "S - - - -"};

class Hints : public MatchTest {
  protected:
    static std::set<Chip*> Flashing() {
        std::set<Chip*> out;
        for (const auto& [c, s] : Slot::all)
            if (Chip* chip = s->chip; chip && chip->current_clip == Chip::ani_hint) out.insert(chip);
        return out;
    }
    void StepSeconds(float t) { Step(static_cast<int>(t / kDt + 0.5f)); }
};

}  // namespace

TEST_F(Hints, AnIdlePlayerSeesTheGroupOfAMoveAfterFiveSecondsOnceForTheBoard) {
    ASSERT_TRUE(StartBoard(kOneMove));
    // The routine waits a second, then for five quiet seconds.
    StepSeconds(5.7f);
    EXPECT_TRUE(Flashing().empty());
    StepSeconds(0.6f);
    const std::set<Chip*> expected{At(0, 3), At(1, 3), At(3, 3)};
    EXPECT_EQ(Flashing(), expected) << Drawing();
    // Nothing else happens on this board: the same hint stays, no other joins it.
    StepSeconds(12.f);
    EXPECT_EQ(Flashing(), expected);

    // A swap that matches nothing is an event: the hint stops and another comes after five quiet
    // seconds.
    const int events = session()->eventCount;
    PlayerSwap(4, 0, Side::Top);
    ASSERT_TRUE(StepUntil([&] { return session()->eventCount > events; }, 60));
    Step(2);
    EXPECT_TRUE(Flashing().empty());
    EXPECT_EQ(At(4, 0)->transform()->localPosition, engine::Vector3(0.f));
    StepSeconds(4.7f);
    EXPECT_TRUE(Flashing().empty());
    StepSeconds(0.6f);
    EXPECT_EQ(Flashing(), expected);
}

TEST_F(Hints, AMixOnlyBoardFlashesTheTwoPiecesAndIsNotShuffled) {
    std::vector<std::string> rows = kNoMove;
    rows[1] = "- - - B:HLineBomb -";
    rows[2] = "- - - R:SimpleBomb -";
    ASSERT_TRUE(StartBoard(rows));
    Chip* a = At(3, 3);
    Chip* b = At(3, 2);
    ASSERT_EQ(session()->FindHints().size(), 1u) << Drawing();
    bool shuffled = false;
    for (int i = 0; i < static_cast<int>(6.5f / kDt); ++i) {
        Step();
        shuffled |= !session()->isPlaying;
    }
    EXPECT_FALSE(shuffled);
    EXPECT_EQ(Flashing(), (std::set<Chip*>{a, b})) << Drawing();
}

TEST_F(Hints, NoHintWhileATutorialRuns) {
    ASSERT_TRUE(StartBoard(kOneMove));
    bool tutorial = true;
    SessionHooks::tutorialRunning = [&] { return tutorial; };
    StepSeconds(12.f);
    EXPECT_TRUE(Flashing().empty());
    // Once it is over, the idle time counts from there.
    tutorial = false;
    StepSeconds(4.5f);
    EXPECT_TRUE(Flashing().empty());
    StepSeconds(1.f);
    EXPECT_FALSE(Flashing().empty());
    SessionHooks::tutorialRunning = nullptr;
}

TEST_F(Hints, NoHintWhileThePlayerMayNotAct) {
    ASSERT_TRUE(StartBoard(kOneMove));
    session()->iteraction = false;
    StepSeconds(8.f);
    EXPECT_TRUE(Flashing().empty());
    session()->iteraction = true;
}

TEST_F(Hints, ATestPlayHintMakesTheBestMove) {
    // Two moves: a row of three, and a row of four worth more.
    ASSERT_TRUE(StartBoard({"R R - R -", "- - - - -", "B B - B -", "- - B - -"}));
    session()->ShowHint(true);
    ASSERT_TRUE(StepUntil([&] { return session()->score > 0; }, 120)) << Drawing();
    EXPECT_EQ(session()->score, 200);
}

// ------------------------------------------------------------------------------------------------
// Shuffle
// ------------------------------------------------------------------------------------------------

namespace {

struct CoordLess {
    bool operator()(const int2& a, const int2& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};
using CellMap = std::map<int2, Chip*, CoordLess>;

std::map<int, int> SimpleColours() {
    std::map<int, int> n;
    for (const auto& [c, s] : Slot::all)
        if (Chip* chip = s->chip; chip && chip->chipType == "SimpleChip") ++n[chip->id];
    return n;
}

}  // namespace

TEST_F(Hints, ABoardWithoutMovesIsShuffledAmongItsSimplePiecesOnly) {
    ASSERT_TRUE(StartBoard(kNoMove));
    PutCrate(CellAt(1, 1));
    ASSERT_TRUE(session()->FindHints().empty());
    const std::map<int, int> colours = SimpleColours();
    CellMap fixed;
    for (int2 c : {int2(4, 4), int2(2, 2), int2(0, 0), int2(1, 1)}) fixed[c] = At(c.x, c.y);
    CellMap simple;
    for (const auto& [c, s] : Slot::all)
        if (!fixed.count(c)) simple[c] = s->chip;
    const int events = session()->eventCount;

    // Quiet for a second: the page tells the player, the session holds still while it rearranges.
    ASSERT_TRUE(StepUntil([&] { return !session()->isPlaying; }, 120));
    bool pageShown = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            pageShown |= SessionSupport::CurrentPage() == "NoMatchMore";
            return session()->isPlaying;
        },
        600));
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(SessionSupport::CurrentPage(), "Field");

    for (const auto& [c, chip] : fixed) EXPECT_EQ(At(c.x, c.y), chip) << "moved " << c.ToString();
    EXPECT_EQ(SimpleColours(), colours);
    int moved = 0;
    for (const auto& [c, chip] : simple) moved += At(c.x, c.y) != chip;
    EXPECT_GT(moved, 0);
    EXPECT_TRUE(session()->FindSolutions().empty()) << Drawing();
    EXPECT_FALSE(session()->FindHints().empty()) << Drawing();
    EXPECT_GT(session()->eventCount, events);

    // The pieces then travel to their new cells and the game goes on.
    SettleQuiet(1.5f);
    EXPECT_EQ(session()->score, 0);
    ExpectSettledBoard();
}

TEST_F(Hints, TheShakeRearrangesABoardThatHasMovesWithoutThePage) {
    // Four colours over 36 cells: a random pass often leaves groups, which have to be broken up.
    ASSERT_TRUE(StartBoard(
        {"R R - R - -", "- - - - - -", "- - - - - -", "- - - - - -", "- - - - - -", "- - - - - -"}));
    ASSERT_FALSE(session()->FindHints().empty());
    const std::map<int, int> colours = SimpleColours();
    CellMap before;
    for (const auto& [c, s] : Slot::all) before[c] = s->chip;

    session()->StartCoroutine(session()->Shuffle(true, false));
    bool pageShown = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            pageShown |= SessionSupport::CurrentPage() == "NoMatchMore";
            return session()->isPlaying;
        },
        600));
    EXPECT_FALSE(pageShown);
    EXPECT_EQ(SimpleColours(), colours) << "groups are broken up by exchanges, never resolved";
    int moved = 0;
    for (const auto& [c, chip] : before) moved += At(c.x, c.y) != chip;
    EXPECT_GT(moved, 0);
    EXPECT_TRUE(session()->FindSolutions().empty()) << Drawing();
    EXPECT_FALSE(session()->FindHints().empty());
    EXPECT_EQ(session()->score, 0);
    SettleQuiet(1.5f);
    ExpectSettledBoard();
}

TEST_F(Hints, ABoardThatCannotBeRearrangedLosesAfterAHundredAndOneRounds) {
    // Stones alone: no move, and no simple piece to move.
    ASSERT_TRUE(StartBoard({"X X X", "X X X", "X X X"}));
    ASSERT_TRUE(StepUntil([&] { return SessionSupport::CurrentPage() == "NoMatchMore"; }, 180));
    ASSERT_TRUE(StepUntil([&] { return SessionSupport::CurrentPage() == "Field"; }, 180));
    // One round a frame.
    Step(95);
    EXPECT_FALSE(session()->isPlaying);
    EXPECT_EQ(SessionSupport::CurrentPage(), "Field");
    ASSERT_TRUE(StepUntil([&] { return SessionSupport::CurrentPage() == "YouLose"; }, 60));
    EXPECT_FALSE(session()->isPlaying);
}
