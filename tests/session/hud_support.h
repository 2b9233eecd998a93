#pragma once
// The real game with its interface: helpers that find the level display's parts by path and press
// them with the pointer, as a player would.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

namespace Korvane {

class HudTest : public GameTest {
  protected:
    HudTest() { FullScene(); }
    // Plain cells with fixed pieces and no generator, stars at 1000 / 2000 / 3000: nothing on the
    // board changes by itself, and one possible move keeps it from being shuffled.
    static std::shared_ptr<LevelProfile> QuietLevel(FieldTarget target, Limitation limit, int amount) {
        auto level = PlainLevel(6, 6, 1);
        level->target = target;
        level->limitation = limit;
        level->limit = amount;
        level->firstStarScore = 1000;
        level->secondStarScore = 2000;
        level->thirdStarScore = 3000;
        for (auto& s : *level->slots) {
            s.chip = "SimpleChip";
            s.color_id = 1 + (s.position.x + 2 * s.position.y) % 5;
        }
        Cell(*level, 0, 0).color_id = 1;
        Cell(*level, 1, 0).color_id = 1;
        Cell(*level, 2, 0).color_id = 3;
        Cell(*level, 3, 0).color_id = 1;
        return level;
    }

    // An interface object by its path under the interface root ("Field/TopBar/...").
    static engine::GameObject* Ui(const std::string& path) {
        if (!UIAssistant::main) return nullptr;
        engine::Transform* t = UIAssistant::main->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* go = Ui(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("<no text at " + path + ">");
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* go = Ui(path);
        return go && go->activeInHierarchy();
    }
    static std::string Page() { return UIAssistant::main ? UIAssistant::main->CurrentPage : std::string(); }

    // Steps until the page is shown and nothing animates.
    bool RunToPage(const std::string& page, int maxFrames = 900) {
        for (int i = 0; i < maxFrames; ++i) {
            if (Page() == page && CPanel::uiAnimation == 0) return true;
            Step();
        }
        return Page() == page && CPanel::uiAnimation == 0;
    }
    bool StepUntil(const std::function<bool()>& pred, float seconds) {
        const double end = engine::Time::unscaledTime + seconds;
        while (engine::Time::unscaledTime < end) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // A press and release on the middle of an interface element.
    void Click(const std::string& path) {
        engine::GameObject* go = Ui(path);
        ASSERT_TRUE(go) << path;
        const engine::Rect r = engine::RectTransform::Of(go)->ScreenRect();
        const engine::Vector2 p(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        engine::Input::FeedPointer(p, true);
        Step();
        engine::Input::FeedPointer(p, false);
        Step();
    }
    void PressKey(engine::KeyCode key) {
        engine::Input::FeedKey(key, true);
        Step();
        engine::Input::FeedKey(key, false);
        Step();
    }
};

}  // namespace Korvane
