#pragma once
// The level-end pages on the real scene: levels that are won or run out of moves at once, taps
// through the pointer on what the pages show, and stepping until a page is at rest.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "profile/ProfileAssistant.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

namespace Korvane {

class LevelEndPages : public GameTest {
  protected:
    LevelEndPages() { FullScene(); }
    SessionAssistant* session() const { return SessionAssistant::main; }
    UserProfile& profile() const { return *ProfileAssistant::main->local_profile; }
    std::string Page() const { return UIAssistant::main ? UIAssistant::main->CurrentPage : std::string(); }

    // The game is closed (which saves) and opened again on the same data folder.
    void Restart() {
        world.reset();
        SetUp();
    }
    bool StepUntil(const std::function<bool()>& pred, double seconds = 10.0) {
        const double end = engine::Time::unscaledTime + seconds;
        while (engine::Time::unscaledTime < end) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    bool AtRest(const std::string& page, double seconds = 10.0) {
        return StepUntil([&] { return Page() == page && CPanel::uiAnimation == 0; }, seconds);
    }
    // The 9 x 9 fixture as level `number` with `moves` moves; `won` puts its score goal at 0.
    std::shared_ptr<LevelProfile> Level(int number, int moves, bool won) {
        auto level = ReadLevel("levels/board_9x9.json");
        level->level = number;
        level->limit = moves;
        level->firstStarScore = won ? 0 : 100000000;
        level->secondStarScore = won ? 1 : 100000001;
        level->thirdStarScore = won ? 100000000 : 100000002;
        return level;
    }
    // A level out of moves before its goal: the "NoMoreMoves" page waits for an answer.
    void OutOfMoves(int number = 1) {
        ASSERT_TRUE(StartLevel(Level(number, 1, false)));
        session()->movesCount = 0;
        ASSERT_TRUE(StepUntil([&] { return session()->wait && CPanel::uiAnimation == 0; }));
        ASSERT_EQ(Page(), "NoMoreMoves");
    }

    engine::GameObject* Find(const std::string& panel, const std::string& path) const {
        CPanel* p = UIAssistant::main->FindPanel(panel);
        engine::Transform* t = p ? p->transform()->Find(path) : nullptr;
        return t ? t->gameObject : nullptr;
    }
    std::string TextAt(const std::string& panel, const std::string& path) const {
        engine::GameObject* go = Find(panel, path);
        engine::Text* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string("(no text at " + path + ")");
    }
    // A press and release over the middle of what is shown, through the pointer events.
    void Tap(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->activeInHierarchy()) << go->name << " is not shown";
        engine::RectTransform* rt = engine::RectTransform::Of(go);
        ASSERT_NE(rt, nullptr);
        const engine::Rect r = rt->ScreenRect();
        const engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        engine::Input::FeedPointer(at, true);
        Step();
        engine::Input::FeedPointer(at, false);
        Step();
    }
};

}  // namespace Korvane
