// The timed rewards on their own components: the spin wheel's landing, the weekly calendar's
// count and 9 AM opening, the hourly gift, and the claim screen's single, doubled and refused pays.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/Button.h"
#include "profile/BonusTab.h"
#include "profile/HourlyBonus.h"
#include "profile/SpinWheel.h"
#include "profile/StageList.h"
#include "profile/WeekBonus.h"
#include "rewards_fixture.h"

namespace Korvane::testing {
namespace {

// Drives the reward components on hand-made game objects, with a clock that the tests move
// themselves. The timed tests write a due time into the profile, trigger the component by its
// button or claim method, then read back the prize and the next due time. BonusTab::currentReward
// is where the wheel and the hourly gift leave their prize, while the claim screen tests set a
// reward through SetReward before they create the tab. Profile, parameters and recorded events are
// shared within a test, so loops reset what they depend on at the top of each pass.
class TimedRewards : public RewardsTest {};

TEST_F(TimedRewards, TheWheelLandsOnTheDrawnSegmentWhenEverItIsStoppedAndNeverRepeatsARound) {
    params->dailyRewards = {{"coins", 50}, {"spoon", 1}, {"coins", 100}, {"shaker", 2}};
    auto* page = engine::GameObject::Create("Spin");
    // The page stays inactive until the references below are set, so whatever SpinWheel does on
    // becoming active finds them.
    page->SetActive(false);
    auto* wheel = engine::GameObject::Create("Wheel", page->transform);
    for (int i = 0; i < 8; ++i) engine::GameObject::Create("Segment", wheel->transform);
    auto* stop = engine::GameObject::Create("Stop", page->transform);
    auto* wait = engine::GameObject::Create("Wait", page->transform);
    auto* spin = page->AddComponent<SpinWheel>();
    spin->wheel = engine::Ref(wheel);
    spin->stopButton = engine::Ref(stop->AddComponent<engine::Button>());
    spin->nextSpinDaily = engine::Ref(wait);
    spin->maxspeed = 540.f;
    spin->accelate = 12.f;

    // Gathered over all twelve spins, since one round need not show both ways of settling.
    std::set<float> turnBacks;
    for (int round = 0; round < 3; ++round) {
        // Reset for each round: four spins over four prizes must draw each prize once, so the set
        // has to end as 0 to 3.
        std::set<int> won;
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", spin " << s);
            // Due one second ago, so the wheel may spin; the previous pass left the time hours
            // ahead.
            Profile().daily_raward = TickTime::Now().AddSeconds(-1);
            page->SetActive(true);
            ASSERT_TRUE(StepUntil([&] { return spin->phase() == SpinWheel::Phase::FullSpeed; }));
            // The player stops it at a different moment each time.
            Step(0.13f * static_cast<float>(round * 4 + s));
            spin->stopButton->onClick.Invoke();
            // The angle falls as the wheel turns, so its lowest value shows how far it went before
            // settling.
            float lowest = 1e9f;
            ASSERT_TRUE(StepUntil([&] {
                lowest = std::min(lowest, spin->current_angle);
                return spin->phase() == SpinWheel::Phase::Done;
            }));
            // Eight segments are 45 degrees apart, and 1440 is four full turns. Target 3 gives 135
            // - 1440 = -1305.
            const float target = spin->target * 45.f - 1440.f;
            EXPECT_FLOAT_EQ(spin->WheelAngle(), target);
            // fmod keeps the sign of its first argument, so the four turns are added back first:
            // -1305 + 1440 = 135, which is 3 * 45.
            EXPECT_FLOAT_EQ(std::fmod(spin->WheelAngle() + 1440.f, 360.f), spin->target * 45.f);
            // First 12.5 degrees short of it, or 32.5 past it, then onto it.
            EXPECT_TRUE(spin->overshoot() == 12.5f || spin->overshoot() == -32.5f) << spin->overshoot();
            // With -32.5 the wheel runs past and turns back, so for target 3 the lowest angle is
            // -1337.5. With 12.5 it stops early and creeps on, so the lowest is the target itself.
            EXPECT_FLOAT_EQ(lowest, spin->overshoot() < 0.f ? target - 32.5f : target);
            turnBacks.insert(spin->overshoot());
            won.insert(spin->target);

            const PieceReward& prize = params->dailyRewards[spin->target];
            EXPECT_EQ(BonusTab::currentReward, (MapReward{0, prize.id, prize.count, RewardType::Daily}));
            EXPECT_EQ(Profile().daily_raward, TickTime::Now().AddHours(params->dailyreward_hour));
            EXPECT_TRUE(wait->activeSelf());
            // No second spin until the time comes.
            page->SetActive(false);
            page->SetActive(true);
            // Two seconds would be enough to leave Waiting if the page started a spin on being
            // shown again.
            Step(2.f);
            EXPECT_EQ(spin->phase(), SpinWheel::Phase::Waiting);
            page->SetActive(false);
        }
        EXPECT_EQ(won, (std::set<int>{0, 1, 2, 3}));
    }
    EXPECT_EQ(turnBacks.size(), 2u) << "both ways of settling happen";
    // Twelve spins must leave a single pending notification, so each new one has to replace the
    // last instead of piling up.
    ASSERT_EQ(notes->package.Pending().size(), 1u);
    EXPECT_EQ(notes->package.Pending()[0].id, static_cast<int>(NotiType::noti_hourly));
}

TEST_F(TimedRewards, TheWeeklyClaimCountsTheDayAndOpensTheNextAtNineInTheMorning) {
    struct Case {
        int count, after;
    };
    params->weekRewards.assign(7, BundleReward{{{"coins", 10}}});
    params->weekRewards[6] = {{{"coins", 500}, {"spoon", 2}}};
    // The count is a zero-based index into weekRewards. A claim at 6 pays the seventh day and
    // wraps to 0; a claim at 2 moves on to 3.
    for (const Case c : {Case{6, 0}, Case{2, 3}}) {
        SCOPED_TRACE(::testing::Message() << "claim on day " << c.count + 1);
        // Late in the evening, the next 9 AM is only 10.5 hours away, which tells a fixed opening
        // hour apart from a 24 hour wait.
        SetClock({2026, 3, 14, 22, 30, 0});
        Profile().week_reward_count = c.count;
        Profile().week_reward = TickTime::Now().AddSeconds(-1);
        const int coins = Profile().Item("coins"), spoons = Profile().Item("spoon");
        int claimedDay = -1;
        // onClaim is static and the lambda holds a reference to a local, so the listener must be
        // removed before this pass ends.
        const int listener = WeekBonusTab::onClaim.AddListener([&](const BundleReward&, int d) { claimedDay = d; });
        auto* tab = engine::GameObject::Create("Tab")->AddComponent<WeekBonusTab>();

        ASSERT_TRUE(tab->Claim());
        // The listener gets the day just paid, not the count after it has moved on.
        EXPECT_EQ(claimedDay, c.count);
        EXPECT_EQ(Profile().week_reward_count, c.after);
        EXPECT_EQ(Profile().Item("coins"), coins + params->weekRewards[c.count].bundle[0].count);
        EXPECT_EQ(Profile().Item("spoon") - spoons, c.count == 6 ? 2 : 0) << "every item of the bundle is paid";
        EXPECT_EQ(Profile().week_reward, TickTime::FromLocal({2026, 3, 15, 9, 0, 0}));
        EXPECT_FALSE(tab->Claim()) << "one a day";
        // Setting the clock back after a claim opens nothing either.
        SetClock({2026, 3, 13, 10, 0, 0});
        // The stored opening is 9 AM on the 15th, so the 13th is still before it.
        EXPECT_FALSE(tab->Claim());
        SetClock({2026, 3, 15, 8, 59, 59});
        EXPECT_FALSE(tab->Claim()) << "not 24 hours, but not before 9";
        SetClock({2026, 3, 15, 9, 0, 1});
        EXPECT_TRUE(tab->Claim());
        WeekBonusTab::onClaim.RemoveListener(listener);
    }
}

TEST_F(TimedRewards, TheHourlyGiftOpensOnItsTimeAndHandsAFreeRewardToTheClaimScreen) {
    params->hourlyRewards = {{"coins", 20}, {"spoon", 1}};
    // Half a minute ahead, so the gift must start out closed.
    Profile().hourly_reward = TickTime::Now().AddSeconds(30);
    auto* go = engine::GameObject::Create("Hourly");
    go->SetActive(false);
    auto* button = go->AddComponent<engine::Button>();
    auto* gift = go->AddComponent<HourlyBonus>();
    gift->button = engine::Ref(button);
    go->SetActive(true);
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(gift->Open());

    Advance(31);
    // The clock is now past the 30 second mark; these frames give the component time to notice it
    // and enable the button.
    Step(1.1f);
    EXPECT_TRUE(button->interactable);
    button->onClick.Invoke();
    const MapReward& r = BonusTab::currentReward;
    // The prize is drawn from two, so either passes, but id and count must belong to the same
    // entry.
    EXPECT_TRUE((r.itemid == "coins" && r.count == 20) || (r.itemid == "spoon" && r.count == 1)) << r.itemid;
    EXPECT_EQ(r.type, RewardType::Free);
    EXPECT_EQ(Profile().hourly_reward, TickTime::Now().AddHours(params->hourlyreward_hour));
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(gift->Open());
}

TEST_F(TimedRewards, TheClaimScreenPaysOnceOrTwiceForAWatchedVideoAndNothingForAClosedOne) {
    struct Case {
        const char* what;
        bool twice;
        bool watch;
        int gained;
        const char* event;
    };
    for (const Case c : {Case{"just", false, false, 50, "c_item_get"}, Case{"doubled", true, true, 100, "c_ad_reward"},
                         Case{"video closed early", true, false, 0, nullptr}}) {
        SCOPED_TRACE(c.what);
        // The counts below must cover this case only.
        TrackingAssistant::ClearRecorded();
        BonusTab::SetReward("coins", 50, RewardType::Daily, 0);
        auto* tab = engine::GameObject::Create("Reward")->AddComponent<BonusTab>();
        const int before = Profile().Item("coins");
        // ClaimDouble needs a video to show, so wait until one is available.
        ASSERT_TRUE(StepUntil([&] { return ads->RewardedVideoAvailability(); }));
        if (c.twice) {
            tab->ClaimDouble();
            if (c.watch) {
                // The doubled pay arrives only once the video has run, so step until the tab
                // reports the claim.
                ASSERT_TRUE(StepUntil([&] { return tab->Claimed(); }, 10.f));
            } else {
                Step(0.5f);
                // Closed half a second in, before the video has earned its reward.
                network->CloseVideo();
                Step(0.5f);
            }
        } else {
            tab->ClaimJust();
        }
        EXPECT_EQ(Profile().Item("coins") - before, c.gained);
        EXPECT_EQ(tab->Claimed(), c.gained > 0) << "a refused video leaves the screen to choose again";
        if (c.event) {
            EXPECT_EQ(Logged(c.event, std::to_string(c.gained)), 1);
        } else {
            EXPECT_EQ(Logged("c_item_get") + Logged("c_ad_reward"), 0);
        }
        // Pressing again pays nothing more.
        tab->ClaimJust();
        // After a refused video this ClaimJust is a valid first claim, so only the cases already
        // paid are held to no further gain.
        if (c.gained > 0) {
            EXPECT_EQ(Profile().Item("coins") - before, c.gained);
        }
        // A video left open would carry over into the next case.
        if (network->VideoShowing()) network->CloseVideo();
        Step(0.2f);
        engine::DestroyImmediate(tab->gameObject);
    }
}

TEST_F(TimedRewards, AClaimedMapChestStaysClaimedInTheNextRun) {
    BonusTab::SetReward("coins", 30, RewardType::Level, 4);
    auto* tab = engine::GameObject::Create("Reward")->AddComponent<BonusTab>();
    tab->ClaimJust();
    EXPECT_TRUE(StageList::ChestClaimed(4));
    EXPECT_FALSE(StageList::ChestClaimed(8));
    // Starts the game again, so the checks below read what was saved and not what was in memory.
    Start();
    EXPECT_TRUE(StageList::ChestClaimed(4));
    // Exactly 30: the restart neither loses the coins nor pays the chest again.
    EXPECT_EQ(Profile().Item("coins"), 30);
}

}  // namespace
}  // namespace Korvane::testing
