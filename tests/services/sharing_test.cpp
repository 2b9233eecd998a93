// Sharing the game's link from a menu: it waits for the frame to be drawn, then counts and logs
// the share and calls back - and does none of that when the share fails.
#include <gtest/gtest.h>

#include <string>

#include "engine/Time.h"
#include "profile/rewards_fixture.h"
#include "services/ServiceAssistant.h"
#include "session/SessionHooks.h"

namespace Korvane::testing {
namespace {

class Sharing : public RewardsTest {
  protected:
    void TearDown() override {
        SessionHooks::share = nullptr;
        RewardsTest::TearDown();
    }
};

TEST_F(Sharing, SharesAfterTheFrameAndCallsBackOnlyWhenItWorked) {
    auto* service = engine::GameObject::Create("Services2")->AddComponent<ServiceAssistant>();
    service->links.shareSubject = "Come and play";
    Step(0.1f);
    for (const bool works : {true, false}) {
        SCOPED_TRACE(works ? "shared" : "refused");
        TrackingAssistant::ClearRecorded();
        int shares = 0, calls = 0;
        std::string subject, text;
        SessionHooks::share = [&](const std::string& s, const std::string& t) {
            ++shares;
            subject = s;
            text = t;
            return works;
        };
        service->SharingJust([&] { ++calls; });
        EXPECT_EQ(shares, 0) << "not before the frame is drawn";
        world->Step(1.f / 60.f);
        EXPECT_EQ(shares, 1);
        EXPECT_EQ(subject, "Come and play");
        EXPECT_EQ(text, service->GetOneLink());
        EXPECT_EQ(calls, works ? 1 : 0);
        EXPECT_EQ(Logged("c_scene_win", "share"), works ? 1 : 0);
        Step(0.5f);
        EXPECT_EQ(shares, 1) << "one share per press";
    }
}

}  // namespace
}  // namespace Korvane::testing
