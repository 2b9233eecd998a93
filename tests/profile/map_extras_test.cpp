// Reward chests on the map, decorations that wait for a level, and the countdown to the next
// levels.
#include <gtest/gtest.h>

#include "map_fixture.h"
#include "profile/Bonus.h"
#include "profile/NextLevelsDate.h"
#include "profile/Stage.h"
#include "profile/UIDisableLevel.h"

namespace Korvane {
namespace {

class MapExtras : public MapTest {
  protected:
    struct Given {
        std::string item;
        int count, level;
        RewardType type;
    };
    std::vector<Given> given;

    void SetUp() override {
        MapTest::SetUp();
        Bonus::setReward = [this](const std::string& item, int count, RewardType type, int level) {
            given.push_back({item, count, level, type});
        };
    }
    Bonus* ChestOfRow(int row) {
        engine::GameObject* go = List().RowAt(row);
        return go ? go->GetComponent<Stage>()->chest.get() : nullptr;
    }
    std::string RewardText(const std::string& page) {
        return UIAssistant::main->FindPanel(page)
            ->gameObject->transform->Find("Window/Reward")
            ->gameObject->GetComponent<engine::Text>()
            ->text;
    }
};

TEST_F(MapExtras, AChestOpensItsRewardOnceItsLevelIsReachedAndAsksForMoreBefore) {
    StageList::main->bonuses = {{4, "coins", 50, RewardType::Level}};
    ShowMap();
    // Row 0 is the promotion row at level 1; levels 1 to 4 are in row 1, 5 to 8 in row 2.
    Bonus* chest = ChestOfRow(1);
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->gameObject->activeSelf());
    EXPECT_FALSE(ChestOfRow(2)->gameObject->activeSelf());
    Tap(chest->gameObject);
    Step();
    EXPECT_EQ(UIAssistant::main->CurrentPage, "NeedMoreClear");
    EXPECT_NE(RewardText("NeedMoreClear").find("Clear level 4"), std::string::npos);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].item, "coins");
    EXPECT_EQ(given[0].count, 50);
    EXPECT_EQ(given[0].level, 4);
    EXPECT_EQ(given[0].type, RewardType::Level);

    // Its close control goes back to the map; with level 4 reached the chest gives its reward.
    WaitForPages();
    Tap(UIAssistant::main->FindPanel("NeedMoreClear")
            ->gameObject->transform->Find("Window/Close")
            ->gameObject);
    WaitForPages();
    EXPECT_EQ(UIAssistant::main->CurrentPage, "LevelList");
    Profile().current_level = 4;
    EXPECT_EQ(chest->Open(), "Reward");
    EXPECT_EQ(RewardText("Reward"), "+50 coins");
}

TEST_F(MapExtras, ALevelDecorationShowsFromItsLevelOn) {
    engine::GameObject* holder = world->CreateGameObject("Holder");
    engine::GameObject* deco = engine::GameObject::Create("Deco", holder->transform);
    auto* d = holder->AddComponent<UIDisableLevel>();
    d->level = 3;
    d->target = engine::Ref<engine::GameObject>(deco);
    for (const auto& [current, shown] :
         std::vector<std::pair<int, bool>>{{2, false}, {3, true}, {4, true}, {1, false}}) {
        Profile().current_level = current;
        // Shown again: it looks at the progress each time it is enabled.
        holder->SetActive(false);
        holder->SetActive(true);
        EXPECT_EQ(deco->activeSelf(), shown) << "current level " << current;
    }
}

TEST(MapDecorations, TheCountdownShowsWholeDaysUntilTheNextLevels) {
    engine::World world;
    const TickTime now = TickTime::UtcNow();
    EXPECT_EQ(NextLevelsDate::Countdown(now), "") << "no date set";
    NextLevelsDate::nextTimeLevels = now.AddDays(3.5);
    EXPECT_EQ(NextLevelsDate::Countdown(now), "D-3");
    NextLevelsDate::nextTimeLevels = now.AddHours(5);
    EXPECT_EQ(NextLevelsDate::Countdown(now), "D-0");
    NextLevelsDate::nextTimeLevels = now.AddDays(-1);
    EXPECT_EQ(NextLevelsDate::Countdown(now), "");
    // A local date counts the same instant.
    NextLevelsDate::nextTimeLevels = now.AddDays(2.1).ToLocalTime();
    EXPECT_EQ(NextLevelsDate::Countdown(now), "D-2");
}

}  // namespace
}  // namespace Korvane
