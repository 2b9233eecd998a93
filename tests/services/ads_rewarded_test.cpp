// Rewarded videos through the stand-in network: the shared outcome, the wait of a caller whose
// video had to load first, availability broadcasts, failures, and no network.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "services/AdsAssistantS.h"
#include "services/StandInAdProvider.h"
#include "services/TrackingAssistant.h"

using namespace Korvane;
using Placement = AdsAssistantS::Placement;
using Status = AdsAssistantS::RewardStatus;

namespace {

class AdsRewardedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* go = engine::GameObject::Create("Services");
        go->AddComponent<ProjectParameters>();
        go->AddComponent<TrackingAssistant>();
        ads = go->AddComponent<AdsAssistantS>();
        // Listening starts before any provider is connected, so even the very first broadcast is
        // recorded.
        AdsAssistantS::onVideoAvailabilityChanged.AddListener([this](bool a) { broadcasts.push_back(a); });
        network = engine::GameObject::Create("StandInAds")->AddComponent<StandInAdProvider>();
        network->settings.loadDelay = 1.f;
        network->settings.videoSeconds = 5.f;
        videoPage = engine::GameObject::Create("Video");
        StandInAdProvider::Views v;
        v.video = videoPage;
        network->SetViews(v);
    }
    void TearDown() override { engine::Platform::ResetDefaults(); }

    // Kept out of SetUp because connecting sends a request; tests first choose the settings or cut
    // the connection. The same object serves both provider roles.
    void Connect() { ads->SetProvider(network, network); }
    // Runs whole frames of a sixtieth of a second. Adding 0.5 rounds to the nearest count, so 1.1
    // seconds is 66 frames even if the product falls just short.
    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.Step(1.f / 60.f);
    }
    // Counts reward events, either all of them or only those of one placement, which is the third
    // option of the event.
    int RewardEvents(const char* placement = nullptr) const {
        int n = 0;
        for (const auto& e : TrackingAssistant::Recorded())
            if (e.name == "i_ad_reward" &&
                (!placement || (e.options.size() == 3 && e.options[2] == placement)))
                ++n;
        return n;
    }

    engine::World world;
    AdsAssistantS* ads = nullptr;
    StandInAdProvider* network = nullptr;
    engine::GameObject* videoPage = nullptr;
    std::vector<bool> broadcasts;
};

}  // namespace

TEST_F(AdsRewardedTest, WatchedToTheEndRewardsThenLoadsTheNext) {
    Connect();
    EXPECT_FALSE(ads->RewardedVideoAvailability());
    Step(1.1f);
    ASSERT_TRUE(ads->RewardedVideoAvailability());

    engine::Coroutine video = ads->ShowRewardVideo(Placement::Extra_Moves);
    EXPECT_EQ(ads->rewardStatus, Status::STARTED);
    EXPECT_TRUE(videoPage->activeSelf());
    // Stops just short of the 5 second video; the following 0.2 seconds carry it past the end.
    Step(4.9f);
    EXPECT_EQ(ads->rewardStatus, Status::STARTED);
    EXPECT_TRUE(video.IsRunning());
    Step(0.2f);
    EXPECT_EQ(ads->rewardStatus, Status::REWARED);
    // Three more frames, because the waiting coroutine notices the new status only when it next
    // runs.
    Step(0.05f);
    EXPECT_FALSE(video.IsRunning());
    EXPECT_EQ(RewardEvents("Extra_Moves"), 1);

    // Still in front until closed; closing after the reward keeps it.
    EXPECT_TRUE(network->VideoShowing());
    network->CloseVideo();
    // Closing normally sets CLOSED, but an earned reward must not be overwritten by it.
    EXPECT_EQ(ads->rewardStatus, Status::REWARED);
    EXPECT_FALSE(videoPage->activeSelf());
    Step(1.1f);
    EXPECT_TRUE(ads->RewardedVideoAvailability());
    // request, loaded, shown (used up), next request, next loaded
    EXPECT_EQ(broadcasts, (std::vector<bool>{false, true, false, false, true}));
}

TEST_F(AdsRewardedTest, ClosedEarlyPaysNothingButIsLogged) {
    Connect();
    Step(1.1f);
    engine::Coroutine video = ads->ShowRewardVideo(Placement::Double_Reward);
    // Half a second short of the end, so closing now forfeits the reward.
    Step(4.5f);
    network->CloseVideo();
    EXPECT_EQ(ads->rewardStatus, Status::CLOSED);
    EXPECT_FALSE(ads->bRewared);
    Step(0.05f);
    EXPECT_FALSE(video.IsRunning());
    EXPECT_EQ(RewardEvents("Double_Reward"), 1);
    // Time on after closing changes nothing.
    Step(2.f);
    EXPECT_EQ(ads->rewardStatus, Status::CLOSED);
}

TEST_F(AdsRewardedTest, CallerWhoseVideoHadToLoadWaitsForItsOutcome) {
    network->settings.loadDelay = 2.f;
    Connect();
    engine::Coroutine video = ads->ShowRewardVideo(Placement::Extra_Booster);
    // Nothing has loaded yet, so the call waits in READY instead of failing.
    EXPECT_EQ(ads->rewardStatus, Status::READY);
    Step(2.1f);
    // The load started the video; the caller goes on waiting through it.
    ASSERT_TRUE(network->VideoShowing());
    EXPECT_EQ(ads->rewardStatus, Status::STARTED);
    EXPECT_TRUE(video.IsRunning());
    // The video began when the load finished at 2 seconds, so its own 5 seconds are counted from
    // there.
    Step(5.1f);
    Step(0.05f);
    EXPECT_FALSE(video.IsRunning());
    EXPECT_EQ(ads->rewardStatus, Status::REWARED);
    // Logged once, by the run that showed the video.
    EXPECT_EQ(RewardEvents("Extra_Booster"), 1);
}

TEST_F(AdsRewardedTest, FailuresEndTheWaitWithFail) {
    // Three ways to fail: the load reports an error, the network has no advert to give, or a
    // loaded advert cannot be shown. The waiting caller must get FAIL in each.
    struct Case {
        const char* what;
        bool failLoad, failShow;
        float fill;
    } cases[] = {
        {"load fails", true, false, 1.f}, {"no fill", false, false, 0.f}, {"show fails", false, true, 1.f}};
    for (const auto& c : cases) {
        network->settings.failLoad = c.failLoad;
        network->settings.failShow = c.failShow;
        network->settings.fillRate = c.fill;
        // Connecting again in each round sends a fresh request under that case's settings.
        Connect();
        Step(1.1f);
        const int requests = network->Requests();
        engine::Coroutine video = ads->ShowRewardVideo(Placement::Extra_Moves);
        // Longer than the 1 second load delay, so the caller's own request has been answered by
        // now.
        Step(1.2f);
        EXPECT_FALSE(video.IsRunning()) << c.what;
        EXPECT_EQ(ads->rewardStatus, Status::FAIL) << c.what;
        EXPECT_FALSE(network->VideoShowing()) << c.what;
        // No retry of its own: only a caller's request asks again.
        Step(5.f);
        // At most one request beyond the earlier count is allowed, the one made for the caller;
        // more would mean that failures retry by themselves.
        EXPECT_LE(network->Requests(), requests + 1) << c.what;
    }
}

TEST_F(AdsRewardedTest, WithoutNetworkNothingLoadsAndVideosFailAtOnce) {
    // Set before connecting, because online the connection would send a request straight away.
    engine::Platform::internetReachable = [] { return false; };
    Connect();
    Step(3.f);
    EXPECT_EQ(network->Requests(), 0);
    EXPECT_FALSE(ads->RewardedVideoAvailability());
    // No request was made, so not even the opening false is broadcast, unlike in the online case.
    EXPECT_TRUE(broadcasts.empty());
    engine::Coroutine video = ads->ShowRewardVideo(Placement::Extra_Moves);
    EXPECT_EQ(ads->rewardStatus, Status::FAIL);
    EXPECT_FALSE(video.IsRunning());
    EXPECT_EQ(network->Requests(), 0);
    // A video that never came up is not logged as a reward event.
    EXPECT_EQ(RewardEvents(), 0);

    // A request made online that is answered offline does not load either.
    engine::Platform::internetReachable = [] { return true; };
    ads->RequestRewardBasedVideo(false);
    // The connection drops after the request has gone out but before its 1 second load delay is
    // over.
    engine::Platform::internetReachable = [] { return false; };
    Step(1.1f);
    EXPECT_FALSE(network->IsRewardedLoaded());
    EXPECT_FALSE(ads->RewardedVideoAvailability());
}

TEST_F(AdsRewardedTest, WithoutProviderAVideoFailsInsteadOfWaiting) {
    // There is no Connect here, so no answer could ever come and waiting would hang the caller.
    engine::Coroutine video = ads->ShowRewardVideo(Placement::Extra_Moves);
    Step(0.1f);
    EXPECT_FALSE(video.IsRunning());
    EXPECT_EQ(ads->rewardStatus, Status::FAIL);
}

TEST_F(AdsRewardedTest, SecondCallerDuringAVideoDoesNotDisturbIt) {
    Connect();
    Step(1.1f);
    engine::Coroutine first = ads->ShowRewardVideo(Placement::Extra_Moves);
    Step(1.f);
    engine::Coroutine second = ads->ShowRewardVideo(Placement::Double_Reward);
    // The second call ends at once and leaves the shared status alone; a change here would mislead
    // the first caller, who is still waiting on it.
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(ads->rewardStatus, Status::STARTED);
    // Together with the second already run this makes 5.2 seconds, just past the end of the first
    // video.
    Step(4.2f);
    EXPECT_EQ(ads->rewardStatus, Status::REWARED);
    EXPECT_EQ(RewardEvents("Double_Reward"), 0);
}

TEST_F(AdsRewardedTest, GameStandsStillWhileAnAdvertIsInFront) {
    Connect();
    Step(1.1f);
    engine::Time::timeScale = 1.f;
    // The returned coroutine is not kept, as only the time scale matters here; the video stays in
    // front all the same.
    ads->ShowRewardVideo(Placement::Extra_Moves);
    Step(0.1f);
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    // A page shown meanwhile asks for its pace; it gets it back afterwards.
    engine::Time::timeScale = 0.5f;
    Step(0.1f);
    // The 0.5 asked for is remembered rather than applied while the advert is in front, and
    // closing hands it back.
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    network->CloseVideo();
    EXPECT_EQ(engine::Time::timeScale, 0.5f);
    // The time scale is global, so it is put back to normal for whatever runs next.
    engine::Time::timeScale = 1.f;
}
