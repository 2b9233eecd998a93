// The reward and service pages as the scene builds them: the map's buttons, the daily spin from
// the map to the claim screen, the four switches on both settings pages, and the back key.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Input.h"
#include "profile/BonusTab.h"
#include "profile/DailyBonus.h"
#include "profile/HourlyBonus.h"
#include "profile/ProfileAssistant.h"
#include "profile/SpinWheel.h"
#include "services/SettingsToggle.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

namespace Korvane {
namespace {

// Walks through the pages of the built game by pressing buttons and the back key, and checks which
// page it comes to rest on. A step usually triggers a page change and then calls AtRest, which
// runs frames until that page is current and no panel is moving, so the next press doesn't land in
// the middle of a transition. Buttons are found by their path under a panel, which ties these
// tests to the object names in the scene data.
class RewardPages : public GameTest {
  protected:
    UIAssistant& Ui() { return *UIAssistant::main; }
    UserProfile& Profile() { return *ProfileAssistant::main->local_profile; }
    // Tests before stepping, so a page already at rest costs no frame. Returns false if the page
    // hasn't settled within the given frames.
    bool AtRest(const std::string& page, int frames = 1200) {
        for (int i = 0; i < frames; ++i) {
            if (Ui().CurrentPage == page && CPanel::uiAnimation == 0) return true;
            Step();
        }
        return false;
    }
    // A wrong path gives nullptr, but the panel itself must exist, as it is dereferenced at once.
    engine::GameObject* Part(const char* panel, const char* path) {
        engine::Transform* t = Ui().FindPanel(panel)->gameObject->transform->Find(path);
        return t ? t->gameObject : nullptr;
    }
    // A failed ASSERT leaves only this helper; the calling test records the failure and runs on.
    // The click handler is invoked directly, so no pointer position is involved.
    void Press(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        auto* b = go->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << go->name;
        b->onClick.Invoke();
    }
    // Press and release each get their own frame, so a second call counts as a new press.
    void BackKey() {
        engine::Input::FeedKey(engine::KeyCode::Escape, true);
        Step();
        engine::Input::FeedKey(engine::KeyCode::Escape, false);
        Step();
    }
};

TEST_F(RewardPages, TheDailySpinTurnsFromTheMapAndPaysThroughTheClaimScreen) {
    // Makes the daily spin due; otherwise the wheel would wait and the loop below would run out.
    Profile().daily_raward = TickTime::Now().AddSeconds(-1);
    Ui().ShowPage("LevelList");
    ASSERT_TRUE(AtRest("LevelList"));
    EXPECT_NE(Part("LevelList", "RewardButtons/Hourly")->GetComponent<HourlyBonus>(), nullptr);
    EXPECT_NE(Part("LevelList", "RewardButtons/Week")->GetComponent<DailyBonus>(), nullptr);
    Press(Part("LevelList", "RewardButtons/Spin"));
    ASSERT_TRUE(AtRest("Spin"));
    auto* wheel = Ui().FindPanel("Spin")->GetComponent<SpinWheel>();
    ASSERT_NE(wheel, nullptr);
    for (int i = 0; i < 1200 && wheel->phase() != SpinWheel::Phase::FullSpeed; ++i) Step();
    ASSERT_EQ(wheel->phase(), SpinWheel::Phase::FullSpeed);
    Press(Part("Spin", "Window/Stop"));
    // More frames than usual, since the wheel must slow down and settle before the claim page
    // opens.
    ASSERT_TRUE(AtRest("Reward", 3000));
    // A copy, so the checks after the claim don't depend on what the screen does with the static
    // reward.
    const MapReward won = BonusTab::currentReward;
    EXPECT_EQ(won.type, RewardType::Daily);
    // Segment shown under the pointer is the prize.
    engine::GameObject* seg = Part("Spin", ("Window/Wheel/Segment" + std::to_string(wheel->target)).c_str());
    ASSERT_NE(seg, nullptr);
    // Each prize icon is a child named after its item id, so finding it active shows that the
    // picture matches the prize.
    engine::Transform* icon = seg->transform->Find(won.itemid);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->gameObject->activeSelf());

    const int before = Profile().Item(won.itemid);
    Press(Part("Reward", "Window/Claim"));
    EXPECT_EQ(Profile().Item(won.itemid), before + won.count);
    EXPECT_TRUE(AtRest("LevelList"));
}

TEST_F(RewardPages, BothSettingsPagesHaveTheFourSwitchesAndTheBackKeyOpensTheQuitPage) {
    for (const char* path : {"Window/MusicRow/Music", "Window/SFXRow/SFX", "Window/NotificationRow/Notification",
                             "Window/BatteryRow/Battery"}) {
        engine::GameObject* go = Part("MapSettings", path);
        ASSERT_NE(go, nullptr) << path;
        EXPECT_NE(go->GetComponent<SettingsToggle>(), nullptr) << path;
    }
    for (const char* path : {"Window/Music", "Window/Sound", "Window/NotificationRow/Notification",
                             "Window/BatteryRow/Battery"})
        EXPECT_NE(Part("Settings", path), nullptr) << path;

    Ui().ShowPage("LevelList");
    ASSERT_TRUE(AtRest("LevelList"));
    Press(Part("LevelList", "RewardButtons/Settings"));
    ASSERT_TRUE(AtRest("MapSettings"));
    // The same key acts by page: from the settings it returns to the map, from the map it opens
    // the quit page, and from there it returns to the map.
    BackKey();
    ASSERT_TRUE(AtRest("LevelList"));
    BackKey();
    ASSERT_TRUE(AtRest("Quitthegame"));
    BackKey();
    EXPECT_TRUE(AtRest("LevelList")) << "the back key on the quit page stays in the game";
}

}  // namespace
}  // namespace Korvane
