#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "pieces/BoosterBubble.h"
#include "pieces/CoinBubble.h"
#include "pieces/special_support.h"
#include "services/AudioAssistant.h"
#include "services/UIEffects.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

// Notes where its object stood when it was destroyed.
class LastPosition : public engine::Component {
  public:
    engine::Vector3* out = nullptr;
    void OnDestroy() override {
        if (out) *out = transform()->position();
    }
};

class FlightTest : public SpecialTest {
  protected:
    void SetUp() override {
        SpecialTest::SetUp();
        ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
        ASSERT_TRUE(UIEffects::uiSlot && UIEffects::targetCoin && UIEffects::targetBooster);
        AudioAssistant::ClearPlayedEffects();
    }

    static int Played(const std::string& name) {
        const auto& p = AudioAssistant::PlayedEffects();
        return static_cast<int>(std::count(p.begin(), p.end(), name));
    }

    static std::vector<CoinBubble*> Coins() {
        return UIEffects::uiSlot->gameObject->GetComponentsInChildren<CoinBubble>(true);
    }
};

}  // namespace

// A claim makes at most ten coins, all at the claim's position, and the coin sound once.
TEST_F(FlightTest, CoinCountIsCappedAndTheSoundPlaysOnce) {
    const struct {
        int count;
        int coins;
    } cases[] = {{25, 10}, {10, 10}, {3, 3}, {1, 1}, {0, 0}, {-4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        AudioAssistant::ClearPlayedEffects();
        const engine::Vector3 start(1.f, -2.f, 0.f);
        std::vector<CoinBubble*> made = CoinBubble::Bubbling(start, c.count);
        ASSERT_EQ(static_cast<int>(made.size()), c.coins);
        for (CoinBubble* coin : made) {
            EXPECT_EQ(coin->transform()->position(), start);
            EXPECT_EQ(coin->target.get(), UIEffects::targetCoin.get());
        }
        Step();
        EXPECT_EQ(static_cast<int>(Coins().size()), c.coins) << "coins fly on the interface layer";
        EXPECT_EQ(Played("GoldCoins"), c.coins > 0 ? 1 : 0);
        Step(600);
        EXPECT_TRUE(Coins().empty());
    }
}

// Each coin's curved path ends exactly on its target, even one that moves during the flight, and the
// coin then removes itself; coins of one claim take different paths.
TEST_F(FlightTest, CurvedFlightEndsOnTheTargetAndTheCoinGoes) {
    engine::GameObject* counter = engine::GameObject::Create("counter");
    counter->transform->SetPosition({4.f, 6.f, 0.f});
    const engine::Vector3 start(-2.f, -3.f, 0.f);
    std::vector<CoinBubble*> made = CoinBubble::Bubbling(start, 4, counter->transform);
    ASSERT_EQ(made.size(), 4u);
    std::vector<engine::Ref<CoinBubble>> coins(made.begin(), made.end());
    std::vector<engine::Vector3> last(coins.size(), start);
    std::vector<engine::Vector3> end(coins.size(), start);
    for (size_t i = 0; i < coins.size(); ++i)
        coins[i]->gameObject->AddComponent<LastPosition>()->out = &end[i];
    std::vector<int> arrival(coins.size(), -1);
    Step(3);
    // Off the straight line: the path bulges to one side.
    float offLine = 0.f;
    for (int frame = 1; frame <= 600; ++frame) {
        if (frame == 20) counter->transform->SetPosition({5.f, 7.f, 0.f});
        Step();
        for (size_t i = 0; i < coins.size(); ++i) {
            if (coins[i]) {
                last[i] = coins[i]->transform()->position();
                const engine::Vector3 d = glm::normalize(engine::Vector3(5.f, 7.f, 0.f) - start);
                const engine::Vector3 rel = last[i] - start;
                offLine = std::max(offLine, std::abs(rel.x * d.y - rel.y * d.x));
            } else if (arrival[i] < 0) {
                arrival[i] = frame;
            }
        }
        if (std::none_of(coins.begin(), coins.end(), [](const auto& c) { return static_cast<bool>(c); }))
            break;
    }
    for (size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(arrival[i], 0) << "coin never arrived";
        EXPECT_NEAR(glm::length(end[i] - engine::Vector3(5.f, 7.f, 0.f)), 0.f, 1e-4f);
        EXPECT_LT(glm::length(last[i] - end[i]), 0.1f) << "it arrives by flying, not by a jump";
    }
    EXPECT_GT(offLine, 0.3f);
    // Random speeds: not all coins land in the same frame.
    EXPECT_NE(*std::min_element(arrival.begin(), arrival.end()),
              *std::max_element(arrival.begin(), arrival.end()));
}

// A coin whose target is gone does not fly on for ever.
TEST_F(FlightTest, CoinWithoutTargetGoes) {
    engine::GameObject* counter = engine::GameObject::Create("counter");
    counter->transform->SetPosition({4.f, 6.f, 0.f});
    std::vector<CoinBubble*> made = CoinBubble::Bubbling({0.f, 0.f, 0.f}, 2, counter->transform);
    ASSERT_EQ(made.size(), 2u);
    engine::Ref<CoinBubble> a = made[0], b = made[1];
    Step(5);
    engine::Destroy(counter);
    Step(3);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

// The booster icon shows only its own item, pops to the middle and doubles, stamps with its halo for
// a second, then flies to the booster button and goes.
TEST_F(FlightTest, BoosterBubbleShowsStampsAndFliesToTheButton) {
    UIEffects::targetBooster->SetPosition({2.f, -6.f, 0.f});
    engine::GameObject* go = BoosterBubble::Bubbling({3.f, 3.f, 0.f}, "shaker");
    ASSERT_NE(go, nullptr);
    engine::Ref<engine::GameObject> ref = go;
    BoosterBubble* b = go->GetComponent<BoosterBubble>();
    ASSERT_TRUE(b->hale && b->items);
    Step();
    EXPECT_EQ(go->transform->parent(), UIEffects::uiSlot.get());
    EXPECT_FALSE(b->hale->activeSelf());
    int shown = 0;
    for (engine::Transform* item : b->items->children()) {
        EXPECT_EQ(item->gameObject->activeSelf(), item->gameObject->name == "shaker")
            << item->gameObject->name;
        shown += item->gameObject->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);

    int frames = 1;
    auto at = [&](float seconds) {
        const int n = static_cast<int>(seconds / kDt);
        Step(n);
        frames += n;
    };
    at(0.32f);  // the move to the middle is over
    EXPECT_NEAR(glm::length(go->transform->position()), 0.f, 1e-3f);
    EXPECT_LT(go->transform->localScale.x, 1.9f);
    at(0.32f);  // and the growth
    EXPECT_FLOAT_EQ(go->transform->localScale.x, 2.f);
    EXPECT_TRUE(b->hale->activeSelf());
    EXPECT_EQ(Played("Stamp"), 1);
    at(0.9f);
    EXPECT_TRUE(b->hale->activeSelf());
    at(0.15f);
    EXPECT_FALSE(b->hale->activeSelf());
    engine::Vector3 end{};
    go->AddComponent<LastPosition>()->out = &end;
    const int rest = StepUntil([&] { return !ref; }, 120);
    ASSERT_GT(rest, 0);
    // 0.6 s of show, 1 s of stamp, 0.3 s of flight.
    EXPECT_NEAR(frames + rest, 1.9f / kDt, 3);
    EXPECT_NEAR(glm::length(end - engine::Vector3(2.f, -6.f, 0.f)), 0.f, 1e-4f);
}
