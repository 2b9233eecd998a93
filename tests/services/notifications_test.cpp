// Local notifications on the desktop stand-in: scheduled with the profile, delivered when due
// while the game runs or at the next start, none while switched off, and the lives' one.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "profile/HourlyBonus.h"
#include "profile/Lives.h"
#include "profile/KorvanePrefs.h"
#include "profile/RewardClock.h"
#include "profile/WeekBonus.h"
#include "profile/rewards_fixture.h"
#include "services/LocalizationAssistant.h"

namespace Korvane::testing {
namespace {

class Notifications : public RewardsTest {
  protected:
    std::vector<int> PendingIds() const {
        std::vector<int> ids;
        for (const auto& n : notes->package.Pending()) ids.push_back(n.id);
        return ids;
    }
};

TEST_F(Notifications, SwitchedOffNoRewardSchedulesAnythingAndTheThreeAreCancelled) {
    for (NotiType t : {NotiType::noti_lifefull, NotiType::noti_daily, NotiType::noti_hourly})
        notes->SendNotification(t, 600);
    EXPECT_EQ(PendingIds().size(), 3u);
    notes->SetNotificationOn(false);
    EXPECT_TRUE(PendingIds().empty());

    // Every reward that schedules one: the hourly gift, the weekly calendar, the lives.
    params->hourlyRewards = {{"coins", 20}};
    Profile().hourly_reward = TickTime::Now().AddSeconds(-1);
    Profile().week_reward = TickTime::Now().AddSeconds(-1);
    auto* hourly = engine::GameObject::Create("Hourly")->AddComponent<HourlyBonus>();
    ASSERT_TRUE(hourly->Open());
    ASSERT_TRUE(engine::GameObject::Create("Tab")->AddComponent<WeekBonusTab>()->Claim());
    Profile()[Lives::itemId] = 5;
    ProfileAssistant::main->LevelLost(1);
    EXPECT_TRUE(PendingIds().empty());

    // The switch is kept for the next run.
    Start();
    EXPECT_FALSE(notes->isNotification);
    notes->SetNotificationOn(true);
    Profile()[Lives::itemId] = 5;
    ProfileAssistant::main->LevelLost(1);
    EXPECT_EQ(PendingIds(), std::vector<int>{static_cast<int>(NotiType::noti_lifefull)});
}

TEST_F(Notifications, ADueNotificationIsDeliveredWhileRunningOrAtTheNextStartOnlyOnce) {
    notes->SendNotification(NotiType::noti_hourly, 60);
    notes->SendNotification(NotiType::noti_daily, 3600);
    notes->SendNotification(NotiType::noti_hourly, 120);  // replaces the first
    ASSERT_EQ(PendingIds().size(), 2u);
    EXPECT_EQ(notes->package.Pending().back().title, LocalizationAssistant::Get("noti_hourly_title"));

    Advance(100);
    Step(1.5f);
    EXPECT_TRUE(delivered.empty()) << "the replaced one is gone";
    Advance(30);
    Step(1.5f);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].first, notes->Name(NotiType::noti_hourly) + std::string("_title"));

    // The game closed; the daily one falls due meanwhile and shows at the next start, once.
    world.reset();
    Advance(7200);
    delivered.clear();
    Start();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].second, "noti_daily");
    EXPECT_TRUE(PendingIds().empty());
    Start();
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(Notifications, ADamagedStoredListIsLoggedAndDropped) {
    KorvanePrefs::SetString(LocalNotifications::prefsKey, "[{\"id\": 2, \"due\": \"soon\"}, 7");
    KorvanePrefs::Save();
    engine::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("notifications"));
    EXPECT_TRUE(PendingIds().empty());
    notes->SendNotification(NotiType::noti_daily, 10);
    EXPECT_EQ(PendingIds().size(), 1u);
}

}  // namespace
}  // namespace Korvane::testing
