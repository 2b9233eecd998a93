// Whole levels on the real scene and board: the end-of-level burst, the lose path, the watchdog
// repairing a frozen board, and the same seed giving the same run.
#include <gtest/gtest.h>

#include <string>

#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/Time.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class SessionLevel : public Korvane::GameTest {
  protected:
    SessionLevel() { FullScene(); }
    // The 9 x 9 fixture as a moves level of `moves` moves whose score goal is met at once.
    std::shared_ptr<LevelProfile> WonLevel(int moves) {
        auto level = ReadLevel("levels/board_9x9.json");
        level->limit = moves;
        level->firstStarScore = 0;
        return level;
    }
    // Steps until pred holds; false after seconds of game time.
    bool StepUntil(const std::function<bool()>& pred, double seconds) {
        const double end = engine::Time::time + seconds;
        while (engine::Time::time < end) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    SessionAssistant* session() const { return SessionAssistant::main; }
};

}  // namespace

TEST_F(SessionLevel, AWinBurnsEveryMoveLeftIntoALineBomb) {
    auto level = WonLevel(5);
    // A special piece already on the board goes off before the line bombs come.
    for (auto& cell : *level->slots)
        if (cell.position == int2{4, 4}) cell.chip = "CrossBomb";
    ASSERT_TRUE(StartLevel(level));
    Slot* centre = Slot::GetSlot(4, 4);
    ASSERT_NE(centre, nullptr);
    engine::Ref<Chip> special = centre->chip.get();
    ASSERT_TRUE(special);
    ASSERT_EQ(special->chipType, "CrossBomb");

    ASSERT_TRUE(StepUntil([&] { return session()->isBurstTime; }, 5.0));
    EXPECT_FALSE(session()->iteraction);
    EXPECT_EQ(session()->remainMoves, 5);
    ASSERT_TRUE(StepUntil([&] { return session()->movesCount < 5; }, 10.0));
    EXPECT_FALSE(special);

    ASSERT_TRUE(StepUntil([&] { return !session()->isPlaying; }, 30.0));
    EXPECT_EQ(session()->movesCount, 0);
    EXPECT_EQ(session()->remainMoves, 5);
    EXPECT_GE(session()->score, 5 * 1000);
    EXPECT_FALSE(session()->isBurstTime);
    EXPECT_TRUE(Slot::all.empty());  // the board went with the win
    Step(2);
    EXPECT_EQ(session()->RunningRoutines(), 0);
}

TEST_F(SessionLevel, ALostLevelRemovesTheBoard) {
    auto level = ReadLevel("levels/board_9x9.json");
    level->limit = 1;
    ASSERT_TRUE(StartLevel(level));
    session()->movesCount = 0;
    ASSERT_TRUE(StepUntil([&] { return session()->wait; }, 10.0));
    EXPECT_FALSE(Slot::all.empty());
    session()->wait = false;  // no extra moves
    ASSERT_TRUE(StepUntil([&] { return !session()->isPlaying; }, 10.0));
    EXPECT_TRUE(session()->outOfLimit);
    EXPECT_FALSE(session()->CheckReachedTheTarget());
    Step();
    EXPECT_TRUE(Slot::all.empty());
}

TEST_F(SessionLevel, TheWatchdogClearsAStuckPieceAndGravityRefills) {
    ASSERT_TRUE(StartLevel("levels/board_9x9.json"));
    Settle();
    ASSERT_TRUE(BoardFullAndAtRest());
    Slot* cell = Slot::GetSlot(3, 2);
    ASSERT_NE(cell, nullptr);
    engine::Ref<Chip> stuck = cell->chip.get();
    stuck->busy = true;  // a piece that never finishes what it does
    Step(static_cast<int>(3.5 * 60));
    EXPECT_TRUE(stuck);
    Step(static_cast<int>(1.0 * 60));
    EXPECT_FALSE(stuck);
    Settle();
    std::string why;
    EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
    EXPECT_TRUE(session()->isPlaying);
}

TEST_F(SessionLevel, TheSameSeedPlaysTheSameEnd) {
    auto run = [&](uint64_t s) {
        world.reset();
        seed = s;
        SetUp();
        EXPECT_TRUE(StartLevel(WonLevel(4)));
        const long start = engine::Time::frameCount;
        StepUntil([&] { return !session()->isPlaying; }, 30.0);
        return std::make_tuple(engine::Time::frameCount - start, session()->score, session()->eventCount,
                               session()->lastMovementId);
    };
    const auto first = run(7);
    const auto second = run(7);
    EXPECT_EQ(first, second);
    EXPECT_GE(std::get<1>(first), 4000);
}
