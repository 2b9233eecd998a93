// The obstacles that stay on the board: key boxes release lollipops, candles are lit, thorns jump.
#include <gtest/gtest.h>

#include <unordered_map>

#include "board/FieldAssistant.h"
#include "engine/GameObject.h"
#include "pieces/Candle.h"
#include "pieces/KeyBox.h"
#include "pieces/Thorn.h"
#include "pieces/obstacle_support.h"
#include "session/BoardCensus.h"

namespace Korvane::obstacles {
namespace {

class ObstacleFixedTest : public ObstacleTest {
  protected:
    ObstacleFixedTest() { boardOnly = true; }
    // Searches the whole world by object name, not the board's cells, so a lollipop still counts
    // while it flies to the panel.
    static int Lollipops() {
        int n = 0;
        for (engine::GameObject* go : engine::World::Current()->Objects())
            n += go->name == "Lollipop" ? 1 : 0;
        return n;
    }
};

TEST_F(ObstacleFixedTest, AKeyBoxHitTwiceQuicklyReleasesTwoLollipops) {
    BoardOptions o;
    o.target = FieldTarget::Lollipop;
    o.lollipops = 2;
    ASSERT_TRUE(StartBoard({"- @KeyBox -"}, o));
    session()->lollipopCountTotal = 2;
    // A goal panel item to fly to.
    engine::GameObject* item = engine::GameObject::Create("LollipopItem");
    item->transform->SetPosition({3.f, 5.f, 0.f});
    // Only the "Lollipop" key gets an item; a request for another key gets null.
    Chip::getTargetItem = [item](const std::string& key) { return key == "Lollipop" ? item : nullptr; };

    // A box accepts one unforced hit per event number, so the number is raised before each hit
    // that should count. Of the three hits here the first and third are accepted, which gives two
    // lollipops.
    ++session()->eventCount;
    FieldAssistant::main->BlockCrush({1, 0}, false, false);
    FieldAssistant::main->BlockCrush({1, 0}, false, false);  // same event: refused
    StepSeconds(0.1f);
    ++session()->eventCount;
    FieldAssistant::main->BlockCrush({1, 0}, false, false);  // while the first opening runs
    StepSeconds(KeyBox::openTime + 0.1f);
    EXPECT_EQ(Lollipops(), 2);
    EXPECT_EQ(session()->lollipopCountTotal, 2) << "counted when they reach the panel";

    // flightMax bounds the flight, and the extra 0.2 s leaves room for the arrival to be counted.
    // The session's count then goes down from 2 to 0, one for each lollipop.
    StepSeconds(KeyBox::flightMax + 0.2f);
    EXPECT_EQ(Lollipops(), 0);
    EXPECT_EQ(session()->lollipopCountTotal, 0);
    EXPECT_NE(BlockAt<KeyBox>(1, 0), nullptr) << "a key box is never removed";
}

TEST_F(ObstacleFixedTest, AKeyBoxWithNoLollipopWantedOnlyOpens) {
    ASSERT_TRUE(StartBoard({"@KeyBox"}));
    ++session()->eventCount;
    // Forced, so the missing lollipop comes from the goal and not from a refused hit.
    FieldAssistant::main->BlockCrush({0, 0}, false, true);
    StepSeconds(1.f);
    EXPECT_EQ(Lollipops(), 0);
    // Stays at 0: opening a box when nothing is wanted must not push the count below zero.
    EXPECT_EQ(session()->lollipopCountTotal, 0);
    KeyBox* box = BlockAt<KeyBox>(0, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->anim->GetCurrent(0)->animationName(), "basic");
    EXPECT_EQ(box->meshrend->sortingLayerName, "SlotFront");
}

TEST_F(ObstacleFixedTest, ALitCandleIgnoresFurtherHitsAndCountsAsLit) {
    BoardOptions o;
    o.target = FieldTarget::Candle;
    ASSERT_TRUE(StartBoard({"- @Candle @Candle"}, o));
    // SetTargetReached refreshes cakeCountTotal, the number of candles still unlit, so the test
    // calls it before each reading: 2 at the start, 1 after the first is lit, then 0.
    session()->SetTargetReached(FieldTarget::Candle);
    EXPECT_EQ(session()->cakeCountTotal, 2);
    const int score0 = session()->score;

    ++session()->eventCount;
    FieldAssistant::main->BlockCrush({1, 0}, false, false);
    Candle* candle = BlockAt<Candle>(1, 0);
    ASSERT_NE(candle, nullptr);
    EXPECT_TRUE(candle->isOn());
    EXPECT_TRUE(candle->candleFire->activeSelf());
    EXPECT_EQ(session()->score, score0 + SessionAssistant::scoreC);
    // Each hit is forced and has its own event, so the one-hit-per-event rule cannot explain why
    // nothing changes; only the lit state can.
    for (int i = 0; i < 3; ++i) {
        ++session()->eventCount;
        FieldAssistant::main->BlockCrush({1, 0}, false, true);
    }
    StepSeconds(1.f);
    EXPECT_EQ(session()->score, score0 + SessionAssistant::scoreC);
    EXPECT_EQ(BlockAt<Candle>(1, 0), candle);
    EXPECT_EQ(candle->anim->GetCurrent(0)->animationName(), "on_ing");
    session()->SetTargetReached(FieldTarget::Candle);
    EXPECT_EQ(session()->cakeCountTotal, 1);
    EXPECT_FALSE(session()->reachedTheTargets[FieldTarget::Candle]);

    // A match beside the other candle lights it too: the goal is met with both still standing.
    ++session()->eventCount;
    // The strike is centred on the lit candle at (1, 0), and its neighbour at (2, 0) is the one
    // that gets lit.
    FieldAssistant::main->BlockCrush({1, 0}, true, false);
    session()->SetTargetReached(FieldTarget::Candle);
    EXPECT_EQ(session()->cakeCountTotal, 0);
    EXPECT_TRUE(session()->reachedTheTargets[FieldTarget::Candle]);
    EXPECT_EQ(BoardCensus::UnlitCandles(), 0);
}

TEST_F(ObstacleFixedTest, AThornTakesNoDamage) {
    ASSERT_TRUE(StartBoard({"- @Thorn -"}));
    Thorn* thorn = BlockAt<Thorn>(1, 0);
    ASSERT_NE(thorn, nullptr);
    // Each pass hits the thorn directly and then from the cell beside it, with the direct hit
    // unforced in the first pass and forced in the second.
    for (bool force : {false, true}) {
        ++session()->eventCount;
        FieldAssistant::main->BlockCrush({1, 0}, false, force);
        FieldAssistant::main->BlockCrush({0, 0}, true, false);
    }
    StepSeconds(1.f);
    EXPECT_EQ(BlockAt<Thorn>(1, 0), thorn);
}

TEST_F(ObstacleFixedTest, AThornJumpsOntoASimplePieceAndBurstsTheSimplePiecesAroundItsNewCell) {
    // Simple pieces only in the middle; stones and sugar around them.
    ASSERT_TRUE(StartBoard({
        "@Thorn X S X",
        "X - - X",
        "S - - S",
        "X X S X",
    }));
    Thorn* thorn = BlockAt<Thorn>(0, 3);
    ASSERT_NE(thorn, nullptr);
    // Refs follow the pieces, not the cells, so a piece that moves later is still told apart from
    // one that was destroyed.
    std::unordered_map<int2, engine::Ref<Chip>> before;
    for (const auto& [c, s] : Slot::all)
        if (s->chip.get()) before[c] = s->chip.get();

    // The target is chosen and its cell claimed inside this call, before any frame runs, which is
    // why the checks below need no Step.
    Thorn::Moving();
    ASSERT_TRUE(thorn->target);
    const int2 to = thorn->target->coord;
    ASSERT_TRUE(before.count(to));
    EXPECT_EQ(before[to]->chipType, "SimpleChip");
    EXPECT_EQ(CellAt(to.x, to.y)->block.get(), thorn) << "the landing cell is taken at once";
    EXPECT_FALSE(session()->iteraction) << "the player waits while a thorn jumps";

    StepSeconds(Thorn::moveTime + 0.6f);
    EXPECT_TRUE(session()->iteraction);
    EXPECT_EQ(thorn->slot.get(), CellAt(to.x, to.y));
    EXPECT_EQ(CellAt(0, 3)->block.get(), nullptr);
    const auto at = thorn->transform()->position(), cell = CellAt(to.x, to.y)->transform()->position();
    EXPECT_FLOAT_EQ(at.x, cell.x);
    EXPECT_FLOAT_EQ(at.y, cell.y);
    // The burst pieces shrink away.
    StepSeconds(0.5f);
    // The four simple pieces fill x 1 to 2 and y 1 to 2, so whichever one is chosen, all four lie
    // within one cell of it and must go. With a landing at (1, 1), the piece at (2, 2) is one away
    // on both axes. The eleven stones and sugars stay, even those next to the landing cell.
    for (const auto& [c, piece] : before) {
        const bool around = std::abs(c.x - to.x) <= 1 && std::abs(c.y - to.y) <= 1;
        const bool simple = c.x >= 1 && c.x <= 2 && c.y >= 1 && c.y <= 2;
        EXPECT_EQ(static_cast<bool>(piece), !(around && simple)) << c.ToString();
    }
}

TEST_F(ObstacleFixedTest, AThornWithoutASimplePieceToJumpToStays) {
    // Neither neighbour is a simple piece, so there is no target; the thorn keeps its cell and the
    // player's input must not stay locked.
    ASSERT_TRUE(StartBoard({"@Thorn X S"}));
    Thorn::Moving();
    StepSeconds(1.f);
    EXPECT_NE(BlockAt<Thorn>(0, 0), nullptr);
    EXPECT_TRUE(session()->iteraction);
}

TEST_F(ObstacleFixedTest, TwoThornsNeverTakeTheSameCell) {
    // Exactly two simple pieces, at x = 1 and x = 5, for two thorns. Had both thorns picked the
    // same one, the other cell would hold no thorn and one of the checks below would fail.
    ASSERT_TRUE(StartBoard({"@Thorn R X X X G @Thorn"}));
    Thorn::Moving();
    StepSeconds(Thorn::moveTime + 0.6f);
    ASSERT_EQ(Thorn::all.size(), 2u);
    EXPECT_NE(BlockAt<Thorn>(1, 0), nullptr);
    EXPECT_NE(BlockAt<Thorn>(5, 0), nullptr);
    EXPECT_EQ(CountBlocks<Thorn>(), 2);
}

// With the whole session: thorns jump once every third move.
class ObstacleThornMoveTest : public ObstacleTest {};

TEST_F(ObstacleThornMoveTest, ThornsJumpAfterEveryThirdMoveOnceTheBoardIsQuiet) {
    // Swapping the last two pieces of the bottom row would make G G G, so the board has a move
    // available.
    ASSERT_TRUE(StartBoard({
        "@Thorn - - -",
        "- - - -",
        "G G B G",
    }));
    // Gives (-1, -1) when no thorn is left, so front() is not called on an empty list.
    auto thornCell = [] { return Thorn::all.empty() ? int2(-1, -1) : Thorn::all.front()->slot->coord; };
    // Raising swapEvent stands in for player moves. The jump depends on the distance from
    // lastSwapEvent: 2 is too few, 3 triggers it and is stored, and the later 5 is again only 2
    // past it.
    session()->swapEvent += 2;
    SettleQuiet();
    EXPECT_EQ(thornCell(), int2(0, 2)) << "two moves are not enough";
    session()->swapEvent += 1;
    SettleQuiet();
    const int2 first = thornCell();
    EXPECT_NE(first, int2(0, 2));
    EXPECT_EQ(Thorn::lastSwapEvent, 3);
    session()->swapEvent += 2;
    SettleQuiet();
    EXPECT_EQ(thornCell(), first);
}

}  // namespace
}  // namespace Korvane::obstacles
