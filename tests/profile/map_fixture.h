#pragma once
// The game's real scene with the level map: levels of a fixture in the catalogue in place of the
// episodes, the player's progress set directly, and taps through the interface.
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "profile/LevelButton.h"
#include "profile/LevelStartPopup.h"
#include "profile/ProfileAssistant.h"
#include "profile/StageList.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

namespace Korvane {

class MapTest : public GameTest {
  protected:
    MapTest() { FullScene(); }
    // Stages the map asked for, in order.
    std::vector<int> stagesLoaded;

    void SetUp() override {
        GameTest::SetUp();
        // Thirty levels of one board stand in for the stage's episodes.
        StageList::loadEpisode = [this](int stage, bool) {
            stagesLoaded.push_back(stage);
            auto base = ReadLevel("levels/window_board.json");
            for (int n = 1; n <= 30 && base; ++n) {
                auto l = std::make_shared<LevelProfile>(*base);
                l->level = stage * 30 + n;
                Level::all[l->level] = l;
            }
            return engine::Coroutine();
        };
        // A stored version map that announces far more episodes than the game ships, so the map's
        // length does not follow the built-in stage; the map then shows 1000 levels.
        {
            nlohmann::json versions = nlohmann::json::object();
            for (int ep = 1; ep <= 67; ++ep) versions[FieldAssistant::EpisodeKey(ep)] = 1;
            std::ofstream(FieldAssistant::GetEpisodeVersionPath()) << versions.dump();
        }
        Step();
        FieldAssistant::main->totalLevels = 1000;
        // The weekly calendar opens over the map at start when a day waits; these tests are about
        // the map, so today's gift is taken already, and the rate page (after wins from level 16 on)
        // is not due.
        Profile().week_reward = TickTime::Now().AddDays(1);
        Profile().rateit_time = TickTime::Now().AddDays(7);
    }

    UserProfile& Profile() { return *ProfileAssistant::main->local_profile; }

    void WaitForPages(int maxFrames = 600) {
        for (int i = 0; i < maxFrames && CPanel::uiAnimation > 0; ++i) Step();
    }

    void ShowMap() {
        WaitForPages();
        UIAssistant::main->ShowPage("LevelList");
        Step();
        WaitForPages();
    }

    // Steps until the condition holds; false when it did not within the frames.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    RecyclingListView& List() { return *StageList::main->listView.get(); }

    // The button of a level among the rows in view, or null.
    LevelButton* ButtonOf(int level) {
        for (int row : List().VisibleRows())
            if (engine::GameObject* go = List().RowAt(row))
                for (LevelButton* b : go->GetComponentsInChildren<LevelButton>())
                    if (b->level == level) return b;
        return nullptr;
    }

    // A press and release over the object's middle, through the pointer events.
    void Tap(engine::GameObject* go) {
        engine::RectTransform* rt = engine::RectTransform::Of(go);
        ASSERT_NE(rt, nullptr);
        const engine::Rect r = rt->ScreenRect();
        const engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        engine::Input::FeedPointer(at, true);
        Step();
        engine::Input::FeedPointer(at, false);
        Step();
    }

    // A level of the map started as the player does: its button opens the start window, whose
    // play button starts it.
    void PlayFromMap(LevelButton* b) {
        ASSERT_NE(b, nullptr);
        Tap(b->gameObject);
        ASSERT_TRUE(StepUntil([] {
            return UIAssistant::main->CurrentPage == LevelStartPopup::pageName && CPanel::uiAnimation == 0;
        })) << "no start window for level "
            << b->level;
        engine::Transform* play =
            UIAssistant::main->FindPanel(LevelStartPopup::pageName)->transform()->Find("Window/Play");
        ASSERT_NE(play, nullptr);
        // A start booster explained on this window first: a press puts the explanation away.
        Step();
        ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
        if (UIAssistant::main->GetPanelVisible("Tutorial_Outer")) {
            Tap(play->gameObject);
            ASSERT_TRUE(StepUntil([] {
                return !UIAssistant::main->GetPanelVisible("Tutorial_Outer") && CPanel::uiAnimation == 0;
            }));
        }
        Tap(play->gameObject);
    }

    static bool Active(const engine::Ref<engine::GameObject>& go) { return go.get() && go->activeSelf(); }

    static int StarsShown(const LevelButton& b) {
        int n = 0;
        for (engine::Transform* s : b.stars->transform->children()) n += s->gameObject->activeSelf();
        return n;
    }
};

}  // namespace Korvane
