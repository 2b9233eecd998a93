// The achievements page's row and the new-achievement badge, on the game's own tier table.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "pieces/CoinBubble.h"
#include "profile/Achievements.h"
#include "profile/AchievementsAssistant.h"
#include "profile/AchievementsNewMask.h"
#include "profile/ProfileAssistant.h"
#include "services/AudioAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

// Fixture that wires an achievements row by hand, with bare child objects standing in for its
// icons, stars, texts, slider and button. The row stays inactive after SetUp, so a test can
// register events first and then activate it to see what it shows.
class AchievementRow : public Korvane::GameTest {
  protected:
    // The scene is chosen in the constructor because GameTest::SetUp runs after it.
    AchievementRow() { FullScene(); }
    Achievements* row = nullptr;
    engine::GameObject* stars = nullptr;

    engine::GameObject* Child(engine::GameObject* parent, const char* name) {
        return engine::GameObject::Create(name, parent->transform);
    }
    // The base SetUp has to come first, since the objects below are created in its world.
    void SetUp() override {
        GameTest::SetUp();
        engine::GameObject* go = world->CreateGameObject("Row");
        // Kept inactive while the fields are filled in, so that the row does not come alive with
        // null references.
        go->SetActive(false);
        row = go->AddComponent<Achievements>();
        // Picks the achievement, and also matches the name of the icon child expected to stay
        // visible; use_booster is there to prove that other icons are switched off.
        row->typestring = "game_win";
        engine::GameObject* icons = Child(go, "icons");
        Child(icons, "game_win");
        Child(icons, "use_booster");
        row->icons = icons;
        row->btnClaim = Child(go, "claim")->AddComponent<engine::Button>();
        row->btnClaim->gameObject->AddComponent<engine::Image>();
        row->bntImages = {"btn_claim_on", "btn_claim_off"};
        row->imgGreat = Child(go, "great")->AddComponent<engine::Image>();
        stars = Child(go, "stars");
        // One star per tier: the test below claims five times in all and ends with five shown.
        for (int i = 0; i < 5; ++i) Child(stars, "star");
        row->starsOn = stars;
        row->txtTitle = Child(go, "title")->AddComponent<engine::Text>();
        row->txtDescription = Child(go, "description")->AddComponent<engine::Text>();
        row->slider = Child(go, "slider")->AddComponent<engine::Slider>();
        row->txtProcess = Child(go, "process")->AddComponent<engine::Text>();
        row->txtCoins = Child(go, "coins")->AddComponent<engine::Text>();
    }
    int StarsShown() const {
        int n = 0;
        // Adds the bool as 0 or 1. activeSelf is the star's own flag, so the count does not depend
        // on whether the row is active.
        for (auto* c : stars->transform->children()) n += c->gameObject->activeSelf();
        return n;
    }
    UserProfile& profile() const { return *ProfileAssistant::main->local_profile; }
};

}  // namespace

TEST_F(AchievementRow, ShowsProgressClaimsTierAfterTierAndStampsTheEnd) {
    // Sixty wins cover the first two tiers at once, yet the row shows 10/10: tiers are claimed in
    // order and the shown progress stops at the current goal.
    for (int i = 0; i < 60; ++i) AchievementsAssistant::main->RegisterEvent(AchievementType::game_win);
    row->gameObject->SetActive(true);
    EXPECT_TRUE(row->icons->transform->Find("game_win")->gameObject->activeSelf());
    EXPECT_FALSE(row->icons->transform->Find("use_booster")->gameObject->activeSelf());
    EXPECT_EQ(row->txtTitle->text, "Champion");
    EXPECT_EQ(row->txtDescription->text, "Win 10 levels");
    EXPECT_EQ(row->txtProcess->text, "10/10");
    EXPECT_TRUE(row->btnClaim->interactable);
    EXPECT_EQ(row->btnClaim->GetComponent<engine::Image>()->sprite, "btn_claim_on");

    // Taken before any claim, so the checks measure coins gained whatever the starting balance.
    const int coins = profile().Item("coins");
    auto flying = [&] {
        int n = 0;
        for (auto* go : world->Objects()) n += go->GetComponent<CoinBubble>() != nullptr;
        return n;
    };
    row->PressClaim();
    EXPECT_GT(flying(), 0);  // the coins fly from the button
    row->PressClaim();
    EXPECT_EQ(profile().Item("coins"), coins + 50 + 150);
    EXPECT_EQ(row->txtProcess->text, "60/100");
    // The slider carries the raw count of 60, not the fraction 0.6.
    EXPECT_FLOAT_EQ(row->slider->value(), 60.f);
    EXPECT_EQ(row->txtCoins->text, "300");
    EXPECT_EQ(StarsShown(), 2);
    EXPECT_FALSE(row->btnClaim->interactable);
    EXPECT_EQ(row->btnClaim->GetComponent<engine::Image>()->sprite, "btn_claim_off");
    EXPECT_FALSE(row->imgGreat->gameObject->activeSelf());
    row->PressClaim();  // not claimable: nothing paid
    EXPECT_EQ(profile().Item("coins"), coins + 200);

    // Enough for the three tiers still open, which the loop then claims one by one.
    AchievementsAssistant::main->RegisterEvent("game_win", 500, true);
    for (int i = 0; i < 3; ++i) row->PressClaim();
    EXPECT_EQ(StarsShown(), 5);
    EXPECT_FALSE(row->btnClaim->gameObject->activeSelf());
    EXPECT_EQ(row->txtProcess->text, "500/500");
    EXPECT_EQ(row->txtCoins->text, "0");
    ASSERT_TRUE(row->imgGreat->gameObject->activeSelf());
    // Must be read before the next Step, while the stamp is still at its starting size of 3; 70
    // frames later it has shrunk to 1.
    EXPECT_FLOAT_EQ(row->imgGreat->transform()->localScale.x, 3.f);
    // Emptied here so that a "Stamp" found afterwards was played during these frames.
    AudioAssistant::ClearPlayedEffects();
    Step(70);
    EXPECT_NEAR(row->imgGreat->transform()->localScale.x, 1.f, 1e-4);
    EXPECT_NEAR(row->imgGreat->transform()->localEulerAngles.y, 0.f, 1e-3);
    const auto& played = AudioAssistant::PlayedEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), "Stamp"), played.end());
}

TEST_F(AchievementRow, TheBadgeShowsWhileSomethingButAPackCanBeClaimed) {
    engine::GameObject* badge = world->CreateGameObject("Badge");
    engine::GameObject* dot = Child(badge, "dot");
    badge->SetActive(false);
    auto* mask = badge->AddComponent<AchievementsNewMask>();
    // Registered before the badge is activated, so its first display already has a claimable pack
    // to ignore.
    AchievementsAssistant::main->RegisterEvent("starterpack", 1);
    badge->SetActive(true);
    EXPECT_FALSE(dot->activeSelf());
    AchievementsAssistant::main->RegisterEvent(AchievementType::game_win, 10);
    // The badge is already active, so the test asks it to look again after the new event.
    mask->Refresh();
    EXPECT_TRUE(dot->activeSelf());
}
