// The player's pages as the player meets them on the map: the top bar with lives and coins, the
// achievements page opened from its button (rows, claims, the stamp of a completed achievement,
// the badge), and the page a level start without lives opens (refill for coins, or wait).
#include <gtest/gtest.h>

#include <chrono>

#include "board/LevelProfile.h"
#include "engine/Button.h"
#include "engine/Platform.h"
#include "engine/Text.h"
#include "map_fixture.h"
#include "profile/Achievements.h"
#include "profile/AchievementsAssistant.h"
#include "profile/AchievementsPage.h"
#include "profile/TickTime.h"
#include "session/SessionAssistant.h"

namespace Korvane {
namespace {

class ProfilePages : public MapTest {
  protected:
    std::chrono::system_clock::time_point clock = std::chrono::system_clock::now();

    void SetUp() override {
        MapTest::SetUp();
        engine::Platform::now = [this] { return clock; };
    }
    void TearDown() override {
        engine::Platform::ResetDefaults();
        MapTest::TearDown();
    }
    void StartGame() {
        // The weekly calendar would open over the map at start; these tests begin on the map itself.
        ProfileAssistant::main->local_profile->week_reward = TickTime::Now().AddDays(1);
        ProfileAssistant::main->ProfileStart();
        ASSERT_TRUE(StepUntil(
            [] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    }
    bool AtRest(const char* page) {
        return StepUntil(
            [page] { return UIAssistant::main->CurrentPage == page && CPanel::uiAnimation == 0; });
    }
    engine::GameObject* Part(const char* panel, const std::string& path) {
        engine::Transform* t = UIAssistant::main->FindPanel(panel)->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
    std::string TextOf(const char* panel, const std::string& path) {
        engine::GameObject* go = Part(panel, path);
        engine::Text* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "(none at " + path + ")";
    }
    bool BadgeLit() {
        engine::GameObject* dot = Part("LevelList", "TopBar/Bar/Achievements/Badge/Dot");
        return dot && dot->activeInHierarchy();
    }
    AchievementsPage* Page() {
        return UIAssistant::main->FindPanel("Achievements")->GetComponent<AchievementsPage>();
    }
    // The shown row of a type, or null.
    Achievements* RowOf(const std::string& type) {
        AchievementsPage* page = Page();
        RecyclingListView& list = *page->listView.get();
        for (int i : list.VisibleRows())
            if (page->Shown()[i] == type)
                if (engine::GameObject* row = list.RowAt(i)) return row->GetComponent<Achievements>();
        return nullptr;
    }
    void Advance(double seconds) {
        clock += std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds));
    }
};

TEST_F(ProfilePages, TheMapsTopBarShowsLivesWithTheWaitAndTheCoins) {
    StartGame();
    EXPECT_EQ(TextOf("LevelList", "TopBar/Bar/Lives/Heart/Count"), "5");
    EXPECT_EQ(TextOf("LevelList", "TopBar/Bar/Lives/Time"), "Full");
    EXPECT_EQ(TextOf("LevelList", "TopBar/Bar/Coins/Count"), std::to_string(Profile().Item("coins")));

    // Two lives gone (two levels given up): the wait for the next one runs on the bar.
    for (int i = 0; i < 2; ++i) {
        PlayFromMap(ButtonOf(1));
        ASSERT_TRUE(StepUntil([] { return SessionAssistant::main->isPlaying; }));
        SessionAssistant::main->Quit();
        ASSERT_TRUE(AtRest("LevelList"));
    }
    Step(70);
    EXPECT_EQ(TextOf("LevelList", "TopBar/Bar/Lives/Heart/Count"), "3");
    EXPECT_EQ(TextOf("LevelList", "TopBar/Bar/Lives/Time"), "30:00");
    Advance(29 * 60 + 30);
    Step(70);
    EXPECT_EQ(TextOf("LevelList", "TopBar/Bar/Lives/Time"), "00:30");
    Advance(31);
    Step(70);
    EXPECT_EQ(TextOf("LevelList", "TopBar/Bar/Lives/Heart/Count"), "4");
    EXPECT_EQ(TextOf("LevelList", "TopBar/Bar/Lives/Time"), "29:59");
}

TEST_F(ProfilePages, TheAchievementsButtonOpensRowsThatClaimTierByTierAndStampTheLast) {
    StartGame();
    EXPECT_FALSE(BadgeLit());
    // A claimable pack alone does not light the badge.
    AchievementsAssistant::main->RegisterEvent("starterpack", 1);
    Tap(Part("LevelList", "TopBar/Bar/Achievements"));
    ASSERT_TRUE(AtRest("Achievements"));
    EXPECT_FALSE(BadgeLit());
    ASSERT_NE(RowOf("game_win"), nullptr);
    EXPECT_EQ(Page()->Shown(), AchievementsPage::Types());
    EXPECT_EQ(Page()->Shown().front(), "use_booster");

    Tap(Part("Achievements", "Window/Close"));
    ASSERT_TRUE(AtRest("LevelList"));
    AchievementsAssistant::main->RegisterEvent(AchievementType::game_win, 10);
    Tap(Part("LevelList", "TopBar/Bar/Achievements"));
    ASSERT_TRUE(AtRest("Achievements"));
    EXPECT_TRUE(BadgeLit());
    Achievements* row = RowOf("game_win");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->txtProcess->text, "10/10");
    EXPECT_EQ(row->txtCoins->text, "50");
    EXPECT_TRUE(row->btnClaim->interactable);

    const int coins = Profile().Item("coins");
    Tap(row->btnClaim->gameObject);
    EXPECT_EQ(Profile().Item("coins"), coins + 50);
    EXPECT_EQ(row->txtProcess->text, "10/50");
    EXPECT_FALSE(row->btnClaim->interactable);
    EXPECT_FALSE(BadgeLit());

    // The last tier: claimed, the row shows it complete and stamps it.
    AchievementsAssistant::main->RegisterEvent(AchievementType::game_win, 500, true);
    for (int tier = 1; tier < 5; ++tier) {
        row->Refresh();
        Tap(row->btnClaim->gameObject);
    }
    EXPECT_TRUE(AchievementsAssistant::main->IsComplete("game_win"));
    EXPECT_FALSE(row->btnClaim->gameObject->activeSelf());
    ASSERT_TRUE(row->imgGreat->gameObject->activeSelf());
    EXPECT_GT(row->imgGreat->transform()->localScale.x, 1.5f);
    Step(90);
    EXPECT_NEAR(row->imgGreat->transform()->localScale.x, 1.f, 1e-3);
    int stars = 0;
    for (engine::Transform* s : row->starsOn->transform->children()) stars += s->gameObject->activeSelf();
    EXPECT_EQ(stars, 5);
}

TEST_F(ProfilePages, WithoutLivesALevelDoesNotStartAndThePageSellsLivesOrLetsThePlayerWait) {
    StartGame();
    Profile()["life"] = 0;
    Profile()["coins"] = 500;
    PlayFromMap(ButtonOf(1));
    ASSERT_TRUE(AtRest("NoLives"));
    Step(70);
    EXPECT_FALSE(SessionAssistant::main->isPlaying);
    EXPECT_TRUE(UIAssistant::main->GetPanelVisible("LevelList"));
    EXPECT_EQ(TextOf("NoLives", "Window/Heart/Count"), "0");
    EXPECT_EQ(TextOf("NoLives", "Window/Time"), "30:00");
    EXPECT_EQ(TextOf("NoLives", "Window/Refill/Price"), "900");

    // Short of coins: the coin store opens over it and nothing is bought.
    Tap(Part("NoLives", "Window/Refill"));
    ASSERT_TRUE(AtRest("StoreCoin"));
    EXPECT_EQ(Profile().Item("coins"), 500);
    EXPECT_EQ(Profile().Item("life"), 0);
    UIAssistant::main->ShowPreviousPage();
    ASSERT_TRUE(AtRest("NoLives"));
    // Waiting goes back to the level's start window, and that closes to the map.
    Tap(Part("NoLives", "Window/Wait"));
    ASSERT_TRUE(AtRest("LevelStart"));
    Tap(Part("LevelStart", "Window/Close"));
    ASSERT_TRUE(AtRest("LevelList"));

    Profile()["coins"] = 1000;
    PlayFromMap(ButtonOf(1));
    ASSERT_TRUE(AtRest("NoLives"));
    Tap(Part("NoLives", "Window/Refill"));
    ASSERT_TRUE(AtRest("LevelStart"));
    EXPECT_EQ(Profile().Item("coins"), 100);
    EXPECT_EQ(Profile().Item("life"), 5);
    Tap(Part("LevelStart", "Window/Play"));
    EXPECT_TRUE(StepUntil([] { return SessionAssistant::main->isPlaying; }));
}

}  // namespace
}  // namespace Korvane
