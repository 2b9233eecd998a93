// The tutorials of the duel and of the boss on the levels that bring them: the taught swap does
// what the words say, and the computer keeps still while the tutorial is up.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "board/LevelReader.h"
#include "board/Slot.h"
#include "engine/Animation.h"
#include "engine/Json.h"
#include "pieces/Jam.h"
#include "session/BossAI.h"
#include "session/DuelTargetPanel.h"
#include "session/SessionAssistant.h"
#include "session/TutorialPage.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class OpponentTutorial : public GameTest {
  protected:
    // The first level of the built-in stage that teaches this tutorial.
    static std::shared_ptr<LevelProfile> LevelTeaching(TutorialType type) {
        for (const char* ep : {"ep_0001.txt", "ep_0002.txt"}) {
            std::ifstream in(std::string(ZF_DEFAULT_DATA_DIR) + "/resources/ep/" + ep);
            std::vector<LevelProblem> problems;
            for (auto& level : LevelReader::ReadEpisode(engine::ParseJson(in), problems))
                if (level->tutorial == type) return level;
        }
        return nullptr;
    }
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    static std::string Page() { return UIAssistant::main ? UIAssistant::main->CurrentPage : std::string(); }

    // Starts the level at its tutorial, presses next up to the taught swap and makes it; returns
    // once the step after it is up.
    void PlayToAfterTheSwap(TutorialType type, const std::function<bool()>& beforeSwap = {}) {
        auto level = LevelTeaching(type);
        ASSERT_TRUE(level) << "no level teaches it";
        ASSERT_TRUE(StartLevel(level));
        ASSERT_TRUE(StepUntil([] { return TutorialPageTab::CurrentStep() != nullptr; }));
        TutorialPage* step = TutorialPageTab::CurrentStep();
        for (int guard = 0; step && !step->waitforuserinter && guard < 5; ++guard) {
            step->PressNext();
            Step();
            step = TutorialPageTab::CurrentStep();
        }
        ASSERT_TRUE(step && step->waitforuserinter && step->slotpoint.size() >= 2);
        const int2 a = step->slotpoint[0], b = step->slotpoint[1];
        Slot* from = Slot::GetSlot(a);
        Slot* to = Slot::GetSlot(b);
        ASSERT_TRUE(from && to && from->chip.get() && to->chip.get());
        if (beforeSwap) {
            ASSERT_TRUE(beforeSwap());
        }
        SessionAssistant::main->SwapByPlayer(from->chip.get(), to->chip.get(), false, false);
        ASSERT_TRUE(StepUntil([&] { return TutorialPageTab::CurrentStep() != step; }, 1800));
    }
};

}  // namespace

TEST_F(OpponentTutorial, TheDuelsSwapSpreadsThePlayersJamAndTheComputerMovesOnceItIsOver) {
    const int before = SessionAssistant::main ? SessionAssistant::main->swapEvent : 0;
    ASSERT_NO_FATAL_FAILURE(PlayToAfterTheSwap(TutorialType::MISSION_DUEL));
    ASSERT_GT(SessionAssistant::main->swapEvent, before);
    // The swap's line stood on the player's jam: its third cell is the player's now.
    EXPECT_EQ(Jam::GetType(Slot::GetSlot(2, 2)), "Jam A");
    const int swaps = SessionAssistant::main->swapEvent;
    // The computer's hand comes only once the tutorial has made way for the board.
    bool movedUnderTheTutorial = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            const bool moved = SessionAssistant::main->swapEvent > swaps;
            movedUnderTheTutorial |= moved && TutorialPageTab::currentTutorial != TutorialType::NONE;
            return moved;
        },
        1800))
        << "the computer never moved after the tutorial";
    EXPECT_FALSE(movedUnderTheTutorial);
    EXPECT_EQ(Page(), "Field");
    EXPECT_TRUE(
        StepUntil([] { return SessionAssistant::main->iteraction && DuelTargetPanel::playerTurn; }, 1200));
}

TEST_F(OpponentTutorial, TheBossesSwapFeedsTheBoss) {
    auto level = LevelTeaching(TutorialType::MISSION_BOSS);
    ASSERT_TRUE(level);
    // The boss figure answers each piece that reaches it.
    int hits = 0;
    auto watch = [&] {
        BossAI* boss = UIAssistant::main->FindPanel("Field")->gameObject->GetComponentInChildren<BossAI>();
        if (!boss || !boss->skeleton) return false;
        boss->skeleton->onStart.push_back(
            [&](engine::TrackEntry& e) { hits += e.animation().name == "hit"; });
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(PlayToAfterTheSwap(TutorialType::MISSION_BOSS, watch));
    ASSERT_TRUE(StepUntil([] { return SessionAssistant::main->CanIWait(); }));
    EXPECT_GE(hits, 3) << "the boss did not flinch at its pieces";
    EXPECT_LE(SessionAssistant::main->bossCountRemain, level->targetBossCount - 3)
        << "the line of the boss's colour went to the boss";
}
