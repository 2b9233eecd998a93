// The timer labels of the map's reward buttons show the hours of the day part of the time left,
// while the tournament's timer counts whole days into its hours.
#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/Text.h"
#include "profile/DailyBonus.h"
#include "profile/DailyRewardBox.h"
#include "profile/HourlyBonus.h"
#include "profile/RewardClock.h"
#include "rewards_fixture.h"

namespace Korvane::testing {
namespace {

class RewardTimers : public RewardsTest {
  protected:
    // A map button with its timer label, as the map builds it.
    template <class B>
    engine::Text* Button(const char* name) {
        auto* go = engine::GameObject::Create(name);
        go->SetActive(false);
        auto* b = go->AddComponent<B>();
        b->button = engine::Ref(go->AddComponent<engine::Button>());
        auto* label = engine::GameObject::Create("Timer", go->transform)->AddComponent<engine::Text>();
        b->txtTimer = engine::Ref(label);
        go->SetActive(true);
        return label;
    }
};

constexpr double kMinute = 60, kHour = 3600, kDay = 24 * kHour;

TEST_F(RewardTimers, TheMapButtonsShowTheHoursOfTheDayPartAndTheTournamentCountsWholeDays) {
    struct Case {
        double ahead;
        const char* reward;
        const char* tournament;
    };
    const Case cases[] = {
        {kDay + 2 * kHour, "02:00:00", "26:00:00"},
        {3 * kDay + 5 * kHour + 7 * kMinute + 9, "05:07:09", "77:07:09"},
        {23 * kHour + 59 * kMinute + 59, "23:59:59", "23:59:59"},
        {45 * kMinute + 30, "00:45:30", "00:45:30"},
        // Part of a second left still shows that second.
        {0.4, "00:00:01", "00:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        const TickTime due = TickTime::Now().AddSeconds(c.ahead);
        Profile().hourly_reward = Profile().week_reward = Profile().daily_raward = due;
        EXPECT_EQ(Button<HourlyBonus>("Hourly")->text, c.reward);
        EXPECT_EQ(Button<DailyBonus>("Week")->text, c.reward);
        EXPECT_EQ(Button<DailyRewardBox>("Daily")->text, c.reward);
        EXPECT_EQ(RewardClock::TimerText(c.ahead, true), c.tournament);
    }
    for (double passed : {0.0, -1.0, -3 * kDay}) {
        EXPECT_EQ(RewardClock::TimerText(passed, false), "00:00") << passed;
        EXPECT_EQ(RewardClock::TimerText(passed, true), "00:00") << passed;
    }
}

}  // namespace
}  // namespace Korvane::testing
