#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/Cloud.h"
#include "pieces/ShinyEffect.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class DecorationTest : public GameTest {
  protected:
    DecorationTest() { BoardAndSessionOnly(); }
};

engine::Vector3 OnCircle(float x, float radius, float degrees) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.f;
    return {x, radius * std::cos(rad), radius * std::sin(rad)};
}

}  // namespace

// The cloud is placed on its circle in its first frame without turning, then turns backwards by
// force degrees per second of smoothed frame time, keeping its own x.
TEST_F(DecorationTest, CloudDriftsOnItsCircle) {
    engine::GameObject* go = engine::GameObject::Create("Cloud");
    go->transform->localPosition = {2.5f, 9.f, 9.f};
    Cloud* cloud = go->AddComponent<Cloud>();
    cloud->angle = 30.f;
    cloud->force = 12.f;
    cloud->radius = 0.5f;
    Step();
    EXPECT_FLOAT_EQ(cloud->angle, 30.f);
    engine::Vector3 p = go->transform->localPosition;
    engine::Vector3 want = OnCircle(2.5f, 0.5f, 30.f);
    EXPECT_FLOAT_EQ(p.x, want.x);
    EXPECT_NEAR(p.y, want.y, 1e-5f);
    EXPECT_NEAR(p.z, want.z, 1e-5f);

    float expected = 30.f;
    for (int i = 0; i < 90; ++i) {
        Step();
        expected -= 12.f * engine::Time::smoothDeltaTime;
    }
    EXPECT_NEAR(cloud->angle, expected, 1e-3f);
    EXPECT_LT(cloud->angle, 30.f - 12.f * 1.4f);
    p = go->transform->localPosition;
    want = OnCircle(2.5f, 0.5f, cloud->angle);
    EXPECT_FLOAT_EQ(p.x, 2.5f);
    EXPECT_NEAR(p.y, want.y, 1e-5f);
    EXPECT_NEAR(p.z, want.z, 1e-5f);
}

// The shine passes once every two seconds while its element is shown, also on a paused game, and
// stops (dark) when the element is hidden.
TEST_F(DecorationTest, ShinePlaysEveryTwoSecondsWhileActive) {
    engine::GameObject* button = engine::GameObject::Create("Button");
    engine::GameObject* stripe = engine::GameObject::Create("shine", button->transform);
    auto* r = stripe->AddComponent<engine::SpriteRenderer>();
    ShinyEffect* shiny = button->AddComponent<ShinyEffect>();
    EXPECT_EQ(shiny->plays, 1);
    ASSERT_EQ(shiny->shine.get(), r);

    Step(60);  // halfway through the first pass
    EXPECT_NEAR(shiny->effectFactor, 0.5f, 0.03f);
    EXPECT_GT(r->color.a, 0.9f);
    engine::Time::timeScale = 0.f;
    Step(61);
    EXPECT_EQ(shiny->plays, 2) << "the interface clock runs on while paused";
    engine::Time::timeScale = 1.f;
    Step(240);
    EXPECT_EQ(shiny->plays, 4);

    button->SetActive(false);
    Step(300);
    EXPECT_EQ(shiny->plays, 4);
    EXPECT_FLOAT_EQ(shiny->effectFactor, 0.f);
    EXPECT_FLOAT_EQ(r->color.a, 0.f);
    button->SetActive(true);
    EXPECT_EQ(shiny->plays, 5);
}
