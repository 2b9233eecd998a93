// The lives indicator in the running game: the count, the wait for the next life, and full.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Text.h"
#include "profile/LivesIndicator.h"
#include "profile/ProfileAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {
class LivesShown : public Korvane::GameTest {
  protected:
    LivesShown() { FullScene(); }
    std::chrono::system_clock::time_point clock =
        std::chrono::system_clock::time_point(std::chrono::hours(480000));
    void SetUp() override {
        engine::Platform::now = [this] { return clock; };
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::Platform::ResetDefaults();
    }
};
}  // namespace

TEST_F(LivesShown, CountAndWaitFollowTheProfile) {
    EXPECT_EQ(LivesIndicator::Countdown(0), "00:00");
    EXPECT_EQ(LivesIndicator::Countdown(-3), "00:00");
    EXPECT_EQ(LivesIndicator::Countdown(1799.2), "30:00");
    EXPECT_EQ(LivesIndicator::Countdown(3 * 3600 + 5), "180:05");

    Step();
    ProfileAssistant::main->ProfileStart();
    for (int i = 0; i < 300 && !ProfileAssistant::main->started; ++i) Step();
    ASSERT_TRUE(ProfileAssistant::main->started);
    engine::GameObject* go = world->CreateGameObject("Lives");
    go->SetActive(false);
    auto* shown = go->AddComponent<LivesIndicator>();
    shown->txtLives = engine::GameObject::Create("count", go->transform)->AddComponent<engine::Text>();
    shown->txtTime = engine::GameObject::Create("time", go->transform)->AddComponent<engine::Text>();
    go->SetActive(true);
    EXPECT_EQ(shown->txtLives->text, "5");
    EXPECT_EQ(shown->txtTime->text, "Full");  // the phrase of its full text

    (*ProfileAssistant::main->local_profile)["life"] = 3;
    shown->Refresh();  // the wait starts with the first look at the missing lives
    EXPECT_EQ(shown->txtTime->text, "30:00");
    clock += std::chrono::minutes(12);
    Step(70);
    EXPECT_EQ(shown->txtLives->text, "3");
    EXPECT_EQ(shown->txtTime->text, "18:00");
    clock += std::chrono::minutes(50);
    Step(70);
    EXPECT_EQ(shown->txtLives->text, "5");
    EXPECT_EQ(shown->txtTime->text, "Full");  // the phrase of its full text
}
