/*
 * Checks when a full-screen advert is shown at a level start, and what is asked of the network and
 * logged along the way. A fake provider counts requests and shows, while the fixture supplies the
 * parameters, the tracking record and the current level. ShowInterstitial advances a counter that
 * wraps at count_interstitial, and only the start that completes a round may show an advert. Tests
 * set the parameters first and then install the provider, because installing it already sends a
 * request.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "services/AdsAssistantS.h"
#include "services/TrackingAssistant.h"

using namespace Korvane;
using Placement = AdsAssistantS::Placement;

namespace {

// Stands in for an SDK: loads whatever the test says, counts requests and shows.
class FakeProvider : public AdProvider {
  public:
    bool loaded = true;
    int requests = 0;
    int shows = 0;
    std::string lastRating;
    void Initialize() override {}
    void RequestInterstitial(const AdRequest& r) override {
        ++requests;
        // Keeps the rating of the latest request, so a test can tell what was sent along with it.
        for (const auto& [k, v] : r.extras)
            if (k == "max_ad_content_rating") lastRating = v;
    }
    bool IsInterstitialLoaded() const override { return loaded; }
    void ShowInterstitial() override { ++shows; }
};

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* go = engine::GameObject::Create("Services");
        params = go->AddComponent<ProjectParameters>();
        go->AddComponent<TrackingAssistant>();
        ads = go->AddComponent<AdsAssistantS>();
        // The function reads the member at the moment of the call, so a test can change level
        // later and the next start sees the new value.
        AdsAssistantS::currentLevel = [this] { return level; };
    }
    // Connectivity is a global hook that some tests replace; without this reset it would stay
    // replaced for the tests that follow.
    void TearDown() override { engine::Platform::ResetDefaults(); }

    // The assistant takes ownership of the provider. The raw pointer returned here is for looking
    // only and must not be deleted.
    FakeProvider* InstallProvider() {
        auto p = std::make_unique<FakeProvider>();
        FakeProvider* raw = p.get();
        ads->SetProvider(std::move(p));
        return raw;
    }
    int InterstitialEvents() const {
        int n = 0;
        // The comparison yields 0 or 1, so adding it counts the matching events.
        for (const auto& e : TrackingAssistant::Recorded()) n += e.name == "i_ad_interstitial";
        return n;
    }

    engine::World world;
    ProjectParameters* params = nullptr;
    AdsAssistantS* ads = nullptr;
    int level = 5;
};

}  // namespace

TEST_F(AdsTest, EverySecondLevelStartShowsWhenLoaded) {
    params->count_interstitial = 2;
    FakeProvider* p = InstallProvider();
    std::vector<int> shownAt;
    for (int start = 1; start <= 4; ++start) {
        const int before = p->shows;
        ads->ShowInterstitial(Placement::Level_Start, false);
        // With a round of 2 the counter goes 1, then due, then 1, then due, so starts 2 and 4 are
        // the ones recorded.
        if (p->shows > before) shownAt.push_back(start);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{2, 4}));
    EXPECT_EQ(InterstitialEvents(), 2);
    const auto& e = TrackingAssistant::Recorded().back();
    EXPECT_EQ(e.name, "i_ad_interstitial");
    ASSERT_EQ(e.options.size(), 3u);
    // The level number is padded to four digits, so level 5 is logged as level_0005.
    EXPECT_EQ(e.options[1], "level_0005");
    EXPECT_EQ(e.options[2], "Level_Start");
}

TEST_F(AdsTest, DueStartWithNothingLoadedLosesItsTurn) {
    params->count_interstitial = 2;
    FakeProvider* p = InstallProvider();
    // Installing the provider may already have made requests, so later counts are measured from
    // here.
    const int requestsAtStart = p->requests;
    p->loaded = false;
    ads->ShowInterstitial(Placement::Level_Start, false);  // 1: counting
    EXPECT_EQ(p->requests, requestsAtStart);
    ads->ShowInterstitial(Placement::Level_Start, false);  // 2: due, nothing loaded
    EXPECT_EQ(p->requests, requestsAtStart + 1);
    // The counter went back to 0 although nothing was shown. A due start is not carried over, so
    // the next advert comes a full round later, at start 4.
    EXPECT_EQ(ads->interstitial_count, 0);
    p->loaded = true;
    ads->ShowInterstitial(Placement::Level_Start, false);  // 3: counting again
    EXPECT_EQ(p->shows, 0);
    ads->ShowInterstitial(Placement::Level_Start, false);  // 4: shown
    EXPECT_EQ(p->shows, 1);
    EXPECT_EQ(InterstitialEvents(), 1);
}

TEST_F(AdsTest, BlockedLevelNeitherShowsNorCounts) {
    params->count_interstitial = 2;
    params->block_interstitial_level = 2;
    level = 1;
    FakeProvider* p = InstallProvider();
    // Level 1 is below the block at 2. Five starts would have completed two rounds, yet the
    // counter must not move.
    for (int i = 0; i < 5; ++i) ads->ShowInterstitial(Placement::Level_Start, false);
    EXPECT_EQ(p->shows, 0);
    EXPECT_EQ(ads->interstitial_count, 0);
    // Once past the block, counting starts from scratch.
    level = 2;
    // Level 2 is no longer blocked, because the limit itself is allowed. This start only counts to
    // 1, and the next one shows.
    ads->ShowInterstitial(Placement::Level_Start, false);
    EXPECT_EQ(p->shows, 0);
    ads->ShowInterstitial(Placement::Level_Start, false);
    EXPECT_EQ(p->shows, 1);
}

TEST_F(AdsTest, WithoutProviderTheCountStillTurnsAndNothingIsLogged) {
    params->count_interstitial = 3;
    std::vector<int> counts;
    for (int i = 0; i < 6; ++i) {
        ads->ShowInterstitial(Placement::Level_Start, false);
        counts.push_back(ads->interstitial_count);
    }
    // With a round of 3 the third start brings the counter back to 0 even when there is no
    // provider to show anything.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(InterstitialEvents(), 0);
}

TEST_F(AdsTest, ShowNowSkipsTheCountButNotTheNetwork) {
    params->count_interstitial = 5;
    FakeProvider* p = InstallProvider();
    // A counter in mid-round shows that an immediate advert both ignores it and resets it, from 3
    // to 0.
    ads->interstitial_count = 3;
    ads->ShowInterstitial(Placement::Level_Complete, true);
    EXPECT_EQ(p->shows, 1);
    EXPECT_EQ(ads->interstitial_count, 0);

    engine::Platform::internetReachable = [] { return false; };
    const int requests = p->requests;
    ads->ShowInterstitial(Placement::Level_Complete, true);
    EXPECT_EQ(p->shows, 1);
    EXPECT_EQ(p->requests, requests);  // offline: nothing is asked for either
}

TEST_F(AdsTest, ContentRatingByAgeGoesWithEveryRequest) {
    struct Case {
        int age;
        const char* label;
    } cases[] = {{18, "MA"}, {40, "MA"}, {17, "T"}, {12, "T"}, {11, "PG"}, {7, "PG"}, {6, "G"}, {0, "G"}};
    // The cases sit on both sides of each limit: 18 and up is MA, 12 to 17 is T, 7 to 11 is PG,
    // and below 7 is G.
    for (const auto& c : cases) {
        ads->targetAge = c.age;
        EXPECT_EQ(ads->DigitalContentLable(), c.label) << c.age;
    }
    ads->targetAge = 12;
    // The age is set before the provider goes in, because installing it sends the request whose
    // rating is checked below.
    FakeProvider* p = InstallProvider();
    EXPECT_GE(p->requests, 1);
    EXPECT_EQ(p->lastRating, "T");
}
