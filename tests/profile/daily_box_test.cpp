// The daily reward given as a box instead of the wheel: the map's choice between the two, and the
// box's draw, its 9 AM reopening, its notification and its pay through the claim screen.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Button.h"
#include "engine/Text.h"
#include "profile/BonusTab.h"
#include "profile/DailyRewardBox.h"
#include "rewards_fixture.h"
#include "scene/RewardPagesBuilder.h"
#include "support/TestJson.h"

namespace Korvane::testing {
namespace {

// Builds the map's reward buttons from the game's page data with a chosen daily setting, then
// reads the outcome from the objects made. The second test moves the clock over four days. Each
// press leaves a draw in BonusTab::currentReward, which the claim screen pays into the profile,
// while daily_raward holds the time of the next opening.
class DailyBox : public RewardsTest {
  protected:
    // The map's reward buttons from the game's own page data, with the daily reward given as told.
    engine::GameObject* BuildMap(const std::string& daily) {
        std::ifstream in(std::string(ZF_DEFAULT_DATA_DIR) + "/scene/reward_pages.json");
        const auto all = Korvane::test::Json(in);
        // Only these sections are passed on, so the builder sees nothing else of the page data.
        nlohmann::json doc{{"prefabs", all["prefabs"]},
                           {"itemSprites", all["itemSprites"]},
                           {"LevelList", all["LevelList"]}};
        doc["LevelList"]["daily"] = daily;
        auto* ui = engine::GameObject::Create("UI");
        engine::GameObject::Create("LevelList", ui->transform);
        scene::BuildRewardPages(doc, ui);
        return ui->transform->Find("LevelList/RewardButtons")->gameObject;
    }
};

TEST_F(DailyBox, TheMapOffersTheWheelUnlessTheSceneAsksForTheBox) {
    struct Case {
        const char* daily;
        bool box;
    };
    // Only "box" switches; an unknown word such as "crate" falls back to the wheel.
    for (const Case c : {Case{"", false}, Case{"wheel", false}, Case{"box", true}, Case{"crate", false}}) {
        SCOPED_TRACE(c.daily);
        engine::GameObject* bar = BuildMap(c.daily);
        engine::GameObject* spin = bar->transform->Find("Spin")->gameObject;
        engine::GameObject* box = bar->transform->Find("DailyBox")->gameObject;
        EXPECT_EQ(spin->activeInHierarchy(), !c.box);
        EXPECT_EQ(box->activeInHierarchy(), c.box);
        // When the wheel is chosen the box object still exists, but without its component.
        EXPECT_EQ(box->GetComponent<DailyRewardBox>() != nullptr, c.box);
    }
}

TEST_F(DailyBox, TheBoxDrawsADailyPrizeReopensAtNineAndPaysThroughTheClaimScreen) {
    params->dailyRewards = {{"coins", 50}, {"spoon", 1}, {"coins", 100}, {"shaker", 2}};
    // A second in the past, so the box starts out open.
    Profile().daily_raward = TickTime::Now().AddSeconds(-1);
    auto* box = BuildMap("box")->transform->Find("DailyBox")->gameObject->GetComponent<DailyRewardBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->button);
    ASSERT_TRUE(box->txtTimer);
    auto* claim = engine::GameObject::Create("Reward")->AddComponent<BonusTab>();

    std::set<std::string> won;
    for (int day = 14; day < 18; ++day) {
        SCOPED_TRACE(::testing::Message() << "March " << day);
        SetClock({2026, 3, day, 22, 30, 0});
        // Over a second of play lets the box catch up with the clock's jump.
        Step(1.1f);
        ASSERT_TRUE(box->button->interactable);
        EXPECT_FALSE(box->txtTimer->gameObject->activeSelf());
        box->button->onClick.Invoke();
        const MapReward r = BonusTab::currentReward;
        EXPECT_EQ(r.type, RewardType::Daily);
        // Item and count together, so 50 coins and 100 coins are different prizes.
        won.insert(r.itemid + "x" + std::to_string(r.count));
        // Opened at 22:30, it reopens after ten and a half hours, not after a full day.
        const TickTime nine = TickTime::FromLocal({2026, 3, day + 1, 9, 0, 0});
        EXPECT_EQ(Profile().daily_raward, nine);
        // Still one on the fourth day: notifications do not pile up.
        ASSERT_EQ(notes->package.Pending().size(), 1u);
        EXPECT_EQ(notes->package.Pending()[0].id, static_cast<int>(NotiType::noti_hourly));
        EXPECT_EQ(notes->package.Pending()[0].due, nine);

        // Read after the press, so the gain below comes from the claim screen and not from opening
        // the box.
        const int before = Profile().Item(r.itemid);
        // Switched off and on so that the screen is enabled anew with the reward just drawn.
        claim->gameObject->SetActive(false);
        claim->gameObject->SetActive(true);
        claim->ClaimJust();
        EXPECT_EQ(Profile().Item(r.itemid), before + r.count);

        // Shut until nine the next morning, however often it is pressed.
        BonusTab::SetReward("", 0, RewardType::Free, 0);
        // The reward was reset just above, so a draw from a shut box would show at the end of this
        // pass.
        EXPECT_FALSE(box->Open());
        // One second before opening, the last moment at which it must still be shut.
        SetClock({2026, 3, day + 1, 8, 59, 59});
        Step(1.1f);
        EXPECT_FALSE(box->button->interactable);
        EXPECT_TRUE(box->txtTimer->gameObject->activeSelf());
        EXPECT_EQ(box->txtTimer->text, "00:00:01");
        box->button->onClick.Invoke();
        EXPECT_EQ(BonusTab::currentReward.itemid, "");
    }
    // A repeated draw would leave fewer than four entries in the set.
    EXPECT_EQ(won, (std::set<std::string>{"coinsx50", "spoonx1", "coinsx100", "shakerx2"}))
        << "four days, four different prizes of the four-entry table";
}

}  // namespace
}  // namespace Korvane::testing
