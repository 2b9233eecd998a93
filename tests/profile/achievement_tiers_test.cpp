// Achievements: events counted by type, tiers claimed one after the other for coins, the
// complete state, the new-achievement badge, and the game's own tier table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProfileTestSupport.h"
#include "profile/UserProfileUtils.h"
#include "services/TrackingAssistant.h"
#include "support/TestJson.h"

using namespace Korvane;
using nlohmann::json;

namespace {

// Builds a world with tracking, achievement and profile objects over a small tier table, so that
// the expected numbers can be worked out from SetUp. The tests feed counts in through
// RegisterEvent and take coins out through Claim. Both work on one entry per type in the live
// profile: a running count and the number of tiers claimed so far. The last test does without this
// fixture and checks the game's own table instead.
class AchievementTiers : public Korvane::testing::PrefsFolder {
  protected:
    std::unique_ptr<engine::World> world;
    AchievementsAssistant* a = nullptr;

    void SetUp() override {
        PrefsFolder::SetUp();
        world = std::make_unique<engine::World>();
        world->CreateGameObject("TrackingAssistant")->AddComponent<TrackingAssistant>();
        a = world->CreateGameObject("AchievementsAssistant")->AddComponent<AchievementsAssistant>();
        // Targets are running totals, not steps: 10, 50 and 100 are all compared with the same
        // game_win count. Only the third game_win tier has an achID.
        ASSERT_TRUE(a->LoadTiers(Korvane::test::Json(R"({"tiers": [
            {"category": "game_win", "countToUnlock": 10, "coins": 50},
            {"category": "game_win", "countToUnlock": 50, "coins": 150},
            {"category": "game_win", "countToUnlock": 100, "coins": 300, "achID": "win100"},
            {"category": "goldpack", "countToUnlock": 1, "coins": 500},
            {"category": "collect_macaron", "countToUnlock": 3, "coins": 20}
        ]})")));
        world->CreateGameObject("ProfileAssistant")->AddComponent<ProfileAssistant>();
    }
    void TearDown() override {
        // The world goes first, so its components are destroyed while the base fixture is still
        // set up.
        world.reset();
        PrefsFolder::TearDown();
    }
    // The live profile, not a copy: what a test writes here is what the assistant reads next.
    UserProfile& profile() { return *ProfileAssistant::main->local_profile; }
};

}  // namespace

TEST_F(AchievementTiers, TiersAreClaimedOneAfterTheOtherForCoins) {
    // 60 lies between the second target (50) and the third (100), so exactly two claims pay: 50 +
    // 150 = 200 coins.
    for (int i = 0; i < 60; ++i) a->RegisterEvent(AchievementType::game_win);
    EXPECT_EQ(a->GetCurrentCount("game_win"), 60);
    EXPECT_TRUE(a->CanClaim("game_win"));
    // The next unclaimed tier sets the target, so it stays at 10 although the count is already 60.
    EXPECT_EQ(a->GetTargetCount("game_win"), 10);
    EXPECT_EQ(a->Claim("game_win"), 50);
    EXPECT_TRUE(a->CanClaim("game_win"));  // 60 is past the second target too
    EXPECT_EQ(a->GetRewardCount("game_win"), 150);
    EXPECT_EQ(a->Claim("game_win"), 150);
    EXPECT_FALSE(a->CanClaim("game_win"));
    EXPECT_EQ(a->Claim("game_win"), 0);
    EXPECT_EQ(a->GetTargetCount("game_win"), 100);
    EXPECT_EQ(a->GetStarCount("game_win"), 2);
    EXPECT_EQ(profile().Item("coins"), 200);
    // Claiming moves the tier number to 2 but takes nothing off the count of 60.
    EXPECT_EQ(profile().achievements.at("game_win"), (AchievementKeeper{60, 2}));

    // A claim is stored with its step forward, so it cannot be paid twice.
    engine::PlayerPrefs::Close();
    // Read back from the device instead of the live profile, so a change held only in memory would
    // fail here.
    auto stored = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_EQ(stored->Item("coins"), 200);
    EXPECT_EQ(stored->achievements.at("game_win").unlockLevel, 2);

    // The newest record is still the 150 coin claim, so the refused third claim recorded nothing
    // after it.
    const auto& got = TrackingAssistant::Recorded().back();
    EXPECT_EQ(got.name, "c_item_get");
    EXPECT_EQ(got.options[2], "cois");
    EXPECT_EQ(got.options[3], "150");
}

TEST_F(AchievementTiers, TheLastTierCompletesAndIsReportedToThePlatform) {
    std::vector<std::string> reported;
    AchievementsAssistant::isSignedIn = [] { return true; };
    AchievementsAssistant::reportProgress = [&](const std::string& id, double p) {
        // Partial progress is left out, so the exact comparison below sees completions only.
        if (p == 100.0) reported.push_back(id);
    };
    // The forced count of 100 meets the last target exactly, which makes all three tiers claimable
    // in turn.
    a->RegisterEvent("game_win", 100, true);
    for (int i = 0; i < 3; ++i) EXPECT_GT(a->Claim("game_win"), 0);
    EXPECT_TRUE(a->IsComplete("game_win"));
    EXPECT_FALSE(a->CanClaim("game_win"));
    // A complete type shows five stars although it has three tiers; star count and tier number are
    // not the same thing.
    EXPECT_EQ(a->GetStarCount("game_win"), 5);
    // Nothing is left to pay, yet the target stays at the last tier's 100.
    EXPECT_EQ(a->GetRewardCount("game_win"), 0);
    EXPECT_EQ(a->GetTargetCount("game_win"), 100);
    EXPECT_EQ(a->GetCompltedLevel("game_win"), 3);
    EXPECT_EQ(reported, std::vector<std::string>{"win100"});
    a->Next("game_win");  // held at the last tier
    EXPECT_EQ(a->GetCompltedLevel("game_win"), 3);
}

TEST_F(AchievementTiers, CountingRules) {
    // Only names with progress count: a product id that is no type changes nothing.
    const auto before = profile().achievements;
    a->RegisterEvent("coinpack_small", 1);
    // The whole map is compared, so a stray new entry would fail as well as a changed count.
    EXPECT_EQ(profile().achievements, before);
    a->RegisterEvent("goldpack", 1);
    EXPECT_EQ(a->GetCurrentCount("goldpack"), 1);
    // Capped, and forced values replace the count.
    a->maxCount = 1000;
    a->RegisterEvent(AchievementType::collect_macaron, 999);
    // 999 + 5 would be 1004; the cap holds it at 1000.
    a->RegisterEvent(AchievementType::collect_macaron, 5);
    EXPECT_EQ(a->GetCurrentCount("collect_macaron"), 1000);
    a->maxCount = INT_MAX;
    // The count is 1000 here, so a plain int addition would overflow before any cap could be
    // applied.
    a->RegisterEvent(AchievementType::collect_macaron, INT_MAX);
    EXPECT_EQ(a->GetCurrentCount("collect_macaron"), INT_MAX);  // no overflow
    // 2 is below the current count: a forced value may lower it.
    a->RegisterEvent(AchievementType::collect_macaron, 2, true);
    EXPECT_EQ(a->GetCurrentCount("collect_macaron"), 2);
    // A type without tiers shows nothing and cannot complete.
    a->RegisterEvent(AchievementType::quest_spin, 50);
    EXPECT_FALSE(a->CanClaim("quest_spin"));
    EXPECT_FALSE(a->IsComplete("quest_spin"));
    EXPECT_EQ(a->GetTargetCount("quest_spin"), 0);
    EXPECT_EQ(a->GetRewardCount("quest_spin"), 0);
    // Every type has progress from the start.
    EXPECT_EQ(profile().achievements.size(), static_cast<size_t>(kAchievementTypeCount));
}

TEST_F(AchievementTiers, TheBadgeIgnoresPacks) {
    a->RegisterEvent("goldpack", 1);
    EXPECT_TRUE(a->CanClaim("goldpack"));
    // CanClaim is true for the pack, so this number can be smaller than the number of claimable
    // types.
    EXPECT_EQ(a->GetCountCanClaim(), 0);
    a->RegisterEvent(AchievementType::collect_macaron, 3);
    // Both counts land exactly on a first target (3 and 10), and reaching it is enough.
    a->RegisterEvent(AchievementType::game_win, 10);
    EXPECT_EQ(a->GetCountCanClaim(), 2);
    a->Claim("collect_macaron");
    EXPECT_EQ(a->GetCountCanClaim(), 1);
}

TEST_F(AchievementTiers, DamagedTiersAreSkippedAndStoredProgressIsBounded) {
    engine::LogCapture log;
    // False means that some row was refused, not that nothing was loaded: the first row is still
    // taken.
    EXPECT_FALSE(a->LoadTiers(Korvane::test::Json(R"({"tiers": [
        {"category": "game_win", "countToUnlock": 5, "coins": 10},
        {"category": "no_such_type", "countToUnlock": 5},
        {"category": "game_win", "countToUnlock": 0},
        {"category": "game_win", "countToUnlock": 9, "coins": -4},
        "x"
    ]})")));
    // One, because the new table replaces the tiers from SetUp instead of adding to them.
    EXPECT_EQ(a->aItems.size(), 1u);
    // Rows are numbered from 1 in the log.
    EXPECT_TRUE(log.Contains("tier 2 names no achievement type"));
    // Without a tiers list the document is refused whole and the table in use stays.
    EXPECT_FALSE(a->LoadTiers(Korvane::test::Json(R"({"list": []})")));
    EXPECT_EQ(a->aItems.size(), 1u);  // kept

    // A stored tier number out of range (a damaged store) neither crashes nor pays.
    profile().achievements["game_win"] = {100, -3};
    // A negative tier number is read as the first tier, whose target is now 5.
    EXPECT_EQ(a->GetTargetCount("game_win"), 5);
    profile().achievements["game_win"] = {100, 40};
    // 40 is past the only tier, so it counts as complete and pays nothing although 100 is over the
    // target.
    EXPECT_TRUE(a->IsComplete("game_win"));
    EXPECT_EQ(a->Claim("game_win"), 0);
}

TEST(AchievementTable, TheGamesTiersCoverEveryTypeSomethingFeeds) {
    engine::World world;
    auto* a = world.CreateGameObject("A")->AddComponent<AchievementsAssistant>();
    engine::LogCapture log;
    ASSERT_TRUE(a->LoadTiersFile(std::string(ZF_DEFAULT_DATA_DIR) + "/scene/achievements.json"));
    for (AchievementType t :
         {AchievementType::use_booster, AchievementType::quest_attendance, AchievementType::quest_giftbox,
          AchievementType::quest_spin, AchievementType::game_win, AchievementType::game_lose,
          AchievementType::collect_macaron, AchievementType::collect_cupcake,
          AchievementType::facebook_share}) {
        const std::string name = AchievementTypeName(t);
        // Stops here when the type is missing, since at() below would throw.
        ASSERT_TRUE(a->achieves_base.count(name)) << name;
        const auto& tiers = a->achieves_base.at(name);
        for (size_t i = 1; i < tiers.size(); ++i) {
            // Targets must strictly rise, because tiers are claimed in order against one count;
            // equal coins are allowed.
            EXPECT_GT(tiers[i].countToUnlock, tiers[i - 1].countToUnlock) << name;
            EXPECT_GE(tiers[i].coins, tiers[i - 1].coins) << name;
        }
        // The last tier's id is the one reported on completion.
        EXPECT_FALSE(tiers.back().achID.empty()) << name;
    }
    // Runs to the end of the enum, so a type appended there without tiers fails.
    for (int i = static_cast<int>(AchievementType::starterpack); i < kAchievementTypeCount; ++i)
        EXPECT_TRUE(a->achieves_base.count(AchievementTypeName(static_cast<AchievementType>(i))));
    // Phrases for every type with tiers, the description with a place for the target.
    std::ifstream in(std::string(ZF_DEFAULT_DATA_DIR) + "/scene/achievements.json");
    const auto doc = Korvane::test::Json(in);
    for (const auto& [name, tiers] : a->achieves_base) {
        ASSERT_TRUE(doc["phrases"].contains("achievement_title_" + name)) << name;
        // A missing phrase becomes an empty string, which fails the search below with the type's
        // name instead of throwing.
        const std::string content = doc["phrases"].value("achievement_content_" + name, std::string());
        EXPECT_NE(content.find("{0}"), std::string::npos) << name;
    }
}
