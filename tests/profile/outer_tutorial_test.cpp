// The start window explains each start booster once, the first time the player may equip it; a
// press anywhere closes the explanation without starting the level.
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "session/SessionAssistant.h"
#include "session/TutorialPage.h"

using namespace Korvane;

namespace {

class OuterTutorial : public MapTest {
  protected:
    bool OuterShown() { return UIAssistant::main->GetPanelVisible("Tutorial_Outer"); }

    // Opens the start window of the level and waits until it has come in and had its chance to
    // explain something.
    void OpenStart(int level) {
        ShowMap();
        // As the level's map button does.
        ASSERT_TRUE(LevelStartPopup::Open(level));
        ASSERT_TRUE(StepUntil([] {
            return UIAssistant::main->CurrentPage == LevelStartPopup::pageName && CPanel::uiAnimation == 0;
        })) << UIAssistant::main->CurrentPage;
        StepUntil([&] { return OuterShown() && CPanel::uiAnimation == 0; }, 120);
    }

    void CloseStart() {
        Tap(Part("Window/Close"));
        ASSERT_TRUE(StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList"; }));
    }

    engine::GameObject* Part(const std::string& path) {
        engine::Transform* t =
            UIAssistant::main->FindPanel(LevelStartPopup::pageName)->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
};

}  // namespace

TEST(OuterTutorialKinds, EachStartBoosterWithAnExplanationHasItsOwn) {
    struct Case {
        const char* id;
        TutorialPageOuterType type;
    } cases[] = {{"bombs", TutorialPageOuterType::SUBOOSTER_BOMBS},
                 {"ladybird", TutorialPageOuterType::SUBOOSTER_LADYBIRD},
                 {"rainbow", TutorialPageOuterType::SUBOOSTER_RAINBOW},
                 {"move", TutorialPageOuterType::SUBOOSTER_MOVE},
                 {"time", TutorialPageOuterType::NONE},
                 {"", TutorialPageOuterType::NONE}};
    for (const Case& c : cases) EXPECT_EQ(TutorialPageOuterTab::ForBooster(c.id), c.type) << c.id;
}

TEST_F(OuterTutorial, ShownOnceWhenItsBoosterOpensAndAPressClosesItWithoutPlaying) {
    // Level 1: no start booster can be equipped yet.
    Profile().current_level = 1;
    OpenStart(1);
    EXPECT_FALSE(OuterShown());
    CloseStart();

    // Level 2 opens the extra moves.
    Profile().current_level = 2;
    OpenStart(2);
    ASSERT_TRUE(OuterShown());
    EXPECT_EQ(TutorialPageOuterTab::currentTutorial, TutorialPageOuterType::SUBOOSTER_MOVE);
    // The press lands on the play button under the explanation: it only closes the explanation.
    Tap(Part("Window/Play"));
    EXPECT_TRUE(StepUntil([&] { return !OuterShown(); }));
    Step(30);
    EXPECT_EQ(UIAssistant::main->CurrentPage, LevelStartPopup::pageName);
    EXPECT_FALSE(SessionAssistant::main->isPlaying);
    EXPECT_EQ(TutorialPageOuterTab::currentTutorial, TutorialPageOuterType::NONE);
    CloseStart();

    // Seen once: not again, on this level or an earlier one.
    for (int level : {2, 1}) {
        OpenStart(level);
        EXPECT_FALSE(OuterShown()) << level;
        CloseStart();
    }

    // Level 4 opens the bombs, explained on the next start window, whichever level it is for.
    Profile().current_level = 4;
    OpenStart(3);
    ASSERT_TRUE(OuterShown());
    EXPECT_EQ(TutorialPageOuterTab::currentTutorial, TutorialPageOuterType::SUBOOSTER_BOMBS);
}
