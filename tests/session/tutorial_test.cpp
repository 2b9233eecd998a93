// Tutorials: every taught swap is a move on its level's start board, a tutorial names only cells of
// its level, and a tutorial seen once (completed or skipped) is not shown again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "board/EnumCommon.h"
#include "board/LevelReader.h"
#include "board/Slot.h"
#include "engine/Json.h"
#include "services/TrackingAssistant.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/TutorialPage.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return engine::ParseJson(in);
}

// The six episodes are joined in order into one list. Each file gets its own problem list, and the
// check does not stop the run, so a bad episode is reported under its own name and the others
// still load.
std::vector<std::shared_ptr<LevelProfile>> StageLevels() {
    std::vector<std::shared_ptr<LevelProfile>> all;
    for (const char* ep :
         {"ep_0001.txt", "ep_0002.txt", "ep_0003.txt", "ep_0004.txt", "ep_0005.txt", "ep_0006.txt"}) {
        std::vector<LevelProblem> problems;
        auto levels = LevelReader::ReadEpisode(
            ReadJson(std::string(ZF_DEFAULT_DATA_DIR) + "/resources/ep/" + ep), problems);
        EXPECT_TRUE(problems.empty()) << ep;
        all.insert(all.end(), levels.begin(), levels.end());
    }
    return all;
}

// The document is parsed on the first call and kept for the whole run, so the returned reference
// stays valid. It is const, and indexing a const JSON object with an absent key is not allowed, so
// callers test contains() before they index by name.
const nlohmann::json& Tutorials() {
    static const nlohmann::json doc = ReadJson(std::string(ZF_DEFAULT_DATA_DIR) + "/scene/tutorials.json");
    return doc["tutorials"];
}

class TutorialLevels : public GameTest {
  protected:
    // A new world and an empty profile.
    void Fresh() {
        // googletest calls SetUp and TearDown once per test, so a test that needs several worlds
        // repeats them by hand. The order matters: the old world goes first, then the profile
        // directory is deleted, and only then does the new world start and find no profile. The
        // error code keeps a failed removal from throwing.
        TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        SetUp();
    }
    // Gives an empty name while there is no UIAssistant, so a wait can poll it at any moment.
    std::string Page() const { return UIAssistant::main ? UIAssistant::main->CurrentPage : std::string(); }
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last step. False means it never held within maxFrames.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
};

}  // namespace

TEST_F(TutorialLevels, EveryTaughtSwapIsAMoveOnItsStartBoard) {
    int taught = 0;
    for (const auto& level : StageLevels()) {
        if (level->tutorial == TutorialType::NONE) continue;
        const std::string name(EnumCommon::GetName(level->tutorial));
        ASSERT_TRUE(Tutorials().contains(name))
            << "level " << level->level << " names " << name << ", which has no steps";
        // Without an empty profile, a tutorial used by two levels would count as seen at the
        // second one and its page would not open.
        Fresh();
        ASSERT_TRUE(StartLevel(level)) << "level " << level->level;
        ASSERT_TRUE(StepUntil([&] { return Page() == "Tutorial"; })) << "level " << level->level;
        EXPECT_EQ(TutorialPageTab::currentTutorial, level->tutorial);
        for (const auto& step : Tutorials()[name]) {
            // A step without "cells" yields an empty array and checks nothing.
            for (const auto& c : step.value("cells", nlohmann::json::array()))
                EXPECT_TRUE(Slot::GetSlot(c[0].get<int>(), c[1].get<int>()))
                    << name << " highlights " << c.dump() << ", no cell of level " << level->level;
            // Only a step that waits for the player teaches a swap, and its first two cells are
            // the pair to exchange.
            if (!step.value("wait", false)) continue;
            const int2 a(step["cells"][0][0].get<int>(), step["cells"][0][1].get<int>());
            const int2 b(step["cells"][1][0].get<int>(), step["cells"][1][1].get<int>());
            // The hints belong to the board now running, so they are asked for after the level has
            // started. Either direction counts: cells [3,4] and [3,5] match a move from (3,5) to
            // (3,4) as well.
            const auto moves = SessionAssistant::main->FindHints();
            EXPECT_TRUE(std::any_of(
                moves.begin(), moves.end(),
                [&](const Move& m) { return (m.from == a && m.to == b) || (m.from == b && m.to == a); }))
                << name << ": the swap " << a.ToString() << " - " << b.ToString() << " is no move on level "
                << level->level;
            ++taught;
        }
    }
    // Guards against an empty pass: if no level led to a waiting step, the checks above would
    // never run.
    EXPECT_GE(taught, 6) << "the matching tutorials teach their swaps";
}

TEST_F(TutorialLevels, ATutorialSkippedOrCompletedIsNotShownOnAReplay) {
    std::shared_ptr<LevelProfile> first;
    for (const auto& level : StageLevels())
        if (level->level == 1) first = level;
    ASSERT_TRUE(first && first->tutorial == TutorialType::MATCH_BASIC);
    // The action picks the way out of the tutorial and is also the word expected as the last
    // option of the tracked event.
    for (const std::string action : {"skip", "complete"}) {
        Fresh();
        // Events of the previous round must not be found by the search below.
        TrackingAssistant::ClearRecorded();
        ASSERT_TRUE(StartLevel(first->GetClone()));
        ASSERT_TRUE(StepUntil([&] { return Page() == "Tutorial"; }));
        // Hints stay away and a touch outside the lit cells does nothing while it runs.
        EXPECT_TRUE(SessionHooks::tutorialRunning && SessionHooks::tutorialRunning());
        if (action == "skip") {
            ASSERT_TRUE(TutorialPageTab::CurrentStep());
            TutorialPageTab::CurrentStep()->PressSkip();
        } else {
            // Through the steps as a player: next, the taught swap, next.
            for (int guard = 0; guard < 10 && TutorialPageTab::CurrentStep(); ++guard) {
                TutorialPage* step = TutorialPageTab::CurrentStep();
                if (step->waitforuserinter) {
                    // The swap always goes from the first cell towards Side::Bottom. A tutorial
                    // that taught a sideways swap, or listed its cells the other way round, would
                    // not get past this step.
                    PlayerSwap(step->slotpoint[0].x, step->slotpoint[0].y, Side::Bottom);
                    // The old pointer is only compared, not read, so it does not matter whether
                    // the finished step still exists. After the last step the current one is null,
                    // which ends the loop.
                    ASSERT_TRUE(StepUntil([&] { return TutorialPageTab::CurrentStep() != step; }));
                } else {
                    step->PressNext();
                    Step();
                }
            }
        }
        ASSERT_TRUE(StepUntil([&] { return Page() == "Field"; }));
        EXPECT_EQ(TutorialPageTab::currentTutorial, TutorialType::NONE);
        const auto& events = TrackingAssistant::Recorded();
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const TrackingAssistant::Event& e) {
            return e.name == "c_tutorial" && e.options.size() == 3 && e.options[1] == "match_basic" &&
                   e.options[2] == action;
        })) << action;

        // The same player plays the level again: straight to the board.
        Step();
        // No Fresh() here: the replay needs the world and profile that have just recorded the
        // tutorial.
        ASSERT_TRUE(StartLevel(first->GetClone()));
        // Waiting for either page lets a tutorial shown by mistake end the wait at once, and the
        // next line then names the page.
        ASSERT_TRUE(StepUntil([&] { return Page() == "Field" || Page() == "Tutorial"; }));
        EXPECT_EQ(Page(), "Field") << action;
    }
}

// The record is read when the next game starts its first level, before the tutorial's page was
// ever shown in that game.
TEST_F(TutorialLevels, ATutorialSeenInOneGameIsNotShownInTheNext) {
    std::shared_ptr<LevelProfile> first;
    for (const auto& level : StageLevels())
        if (level->level == 1) first = level;
    ASSERT_TRUE(first && first->tutorial == TutorialType::MATCH_BASIC);
    Fresh();
    ASSERT_TRUE(StartLevel(first->GetClone()));
    ASSERT_TRUE(StepUntil([&] { return TutorialPageTab::CurrentStep() != nullptr; }));
    TutorialPageTab::CurrentStep()->PressSkip();
    ASSERT_TRUE(StepUntil([&] { return Page() == "Field"; }));

    // The game closes and starts again on the same profile.
    TearDown();
    // SetUp is called directly because Fresh() would delete the profile that holds the record.
    SetUp();
    ASSERT_TRUE(StartLevel(first->GetClone()));
    ASSERT_TRUE(StepUntil([&] { return Page() == "Field" || Page() == "Tutorial"; }));
    EXPECT_EQ(Page(), "Field");
    EXPECT_EQ(TutorialPageTab::currentTutorial, TutorialType::NONE);
}
