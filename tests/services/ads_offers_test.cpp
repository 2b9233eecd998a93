// Adverts in the game: the video offer of the out-of-moves window, the advert booster of a level,
// the level-start interstitial page and the banner of the map, through the stand-in network.
#include <gtest/gtest.h>

#include <functional>

#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/Button.h"
#include "engine/Platform.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "services/AdBooster.h"
#include "services/AdsAssistantS.h"
#include "services/BelowBanner.h"
#include "services/ExtraMoves.h"
#include "services/StandInAdProvider.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;
using Status = AdsAssistantS::RewardStatus;

namespace {

class AdsOffers : public GameTest {
  protected:
    AdsOffers() { FullScene(); }
    void SetUp() override {
        GameTest::SetUp();
        // The settings come before SetProvider, because connecting already starts the first load
        // and that load should use them.
        network().settings.loadDelay = 0.5f;
        network().settings.videoSeconds = 2.f;
        network().settings.interstitialSkipSeconds = 1.f;
        network().settings.fillRate = 1.f;
        // Headless runs have nobody to close an advert; these tests do it themselves.
        AdsAssistantS::main->SetProvider(&network(), &network());
    }
    StandInAdProvider& network() const { return *StandInAdProvider::main; }
    SessionAssistant* session() const { return SessionAssistant::main; }
    std::string Page() const { return UIAssistant::main->CurrentPage; }
    // Steps the game until the condition holds or the time runs out, and returns the condition's
    // final value. The limit uses unscaled time because an advert in front sets the time scale to
    // 0, and a limit in game time would then never be reached.
    bool StepUntil(const std::function<bool()>& pred, double seconds = 10.0) {
        const double end = engine::Time::unscaledTime + seconds;
        while (engine::Time::unscaledTime < end && !pred()) Step();
        return pred();
    }
    // Takes the board from the shared level file and changes only the number and the move limit,
    // so that tests differ in nothing else.
    std::shared_ptr<LevelProfile> Level(int number, int moves) {
        auto level = ReadLevel("levels/board_9x9.json");
        level->level = number;
        level->limit = moves;
        return level;
    }
    // Brings the game to the out-of-moves window. It returns void because the ASSERT macros need
    // that. The move count is set to 0 directly instead of playing a move, and the session then
    // reacts by itself.
    void OutOfMoves() {
        ASSERT_TRUE(StartLevel(Level(1, 1)));
        session()->movesCount = 0;
        // Waits for the panel animations as well, so that what follows is not refused by a clip
        // still running.
        ASSERT_TRUE(StepUntil([&] { return session()->wait && CPanel::uiAnimation == 0; }));
        ASSERT_EQ(Page(), "NoMoreMoves");
    }
    ExtraMoves* Offer() const {
        return UIAssistant::main->FindPanel("NoMoreMoves")->GetComponent<ExtraMoves>();
    }
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : TrackingAssistant::Recorded()) n += e.name == name;
        return n;
    }
    // Counts pieces of a type other than SimpleChip. The board may hold some from the start, so
    // compare the count before and after instead of expecting a fixed number.
    int SpecialPieces() const {
        int n = 0;
        for (const auto& [pos, slot] : Slot::all)
            if (slot && slot->chip.get() && slot->chip->chipType != "SimpleChip") ++n;
        return n;
    }
};

}  // namespace

TEST_F(AdsOffers, WatchedVideoGivesThreeMovesOnceAndTheOfferGoes) {
    OutOfMoves();
    ExtraMoves* offer = Offer();
    ASSERT_NE(offer, nullptr);
    // The window can open before a video has loaded, so the offer is checked only once one is
    // available.
    ASSERT_TRUE(StepUntil([] { return AdsAssistantS::main->RewardedVideoAvailability(); }));
    EXPECT_TRUE(offer->videoOffer->activeSelf());

    offer->videoButton->onClick.Invoke();
    Step(2);
    // The waiting panel is up while the video plays and must be gone once the moves are paid out.
    EXPECT_TRUE(UIAssistant::main->GetPanelVisible("LoadingSimple"));
    EXPECT_TRUE(network().VideoShowing());
    // The reward is earned after the 2 seconds set in SetUp, but the video stays in front until it
    // is closed.
    ASSERT_TRUE(StepUntil([&] { return network().VideoEarned(); }));
    network().CloseVideo();
    ASSERT_TRUE(StepUntil([&] { return session()->extraVideoDone; }));
    // The count was 0, so 3 is exactly what the video gave.
    EXPECT_EQ(session()->movesCount, 3);
    EXPECT_FALSE(session()->wait);
    EXPECT_FALSE(UIAssistant::main->GetPanelVisible("LoadingSimple"));
    // The two events differ: i_ad_reward is logged for a video that was shown, c_ad_reward only
    // for one that paid out. The test for an early close sees 0 of the latter and 1 of the former.
    EXPECT_EQ(Events("c_ad_reward"), 1);
    EXPECT_EQ(Events("i_ad_reward"), 1);

    // Out of moves again: a new video has loaded, but this level had its video.
    ASSERT_TRUE(StepUntil([&] { return CPanel::uiAnimation == 0; }));
    session()->movesCount = 0;
    ASSERT_TRUE(
        StepUntil([&] { return session()->wait && CPanel::uiAnimation == 0 && Page() == "NoMoreMoves"; }));
    // Waiting for a loaded video first matters: otherwise the offer could be hidden merely for
    // want of one, and the limit per level would go untested.
    ASSERT_TRUE(StepUntil([] { return AdsAssistantS::main->RewardedVideoAvailability(); }));
    EXPECT_FALSE(offer->videoOffer->activeSelf());
}

TEST_F(AdsOffers, ClosedEarlyGivesNothingAndThePageStays) {
    OutOfMoves();
    ASSERT_TRUE(StepUntil([] { return AdsAssistantS::main->RewardedVideoAvailability(); }));
    session()->AddExtraVideoMoves();
    // Thirty steps are enough for the video to come up but too few for it to be earned.
    Step(30);
    ASSERT_TRUE(network().VideoShowing());
    network().CloseVideo();
    Step(10);
    EXPECT_EQ(AdsAssistantS::main->rewardStatus, Status::CLOSED);
    EXPECT_EQ(session()->movesCount, 0);
    EXPECT_FALSE(session()->extraVideoDone);
    // The session still waits with no moves, so the player can choose again from the same window.
    EXPECT_TRUE(session()->wait);
    EXPECT_EQ(Page(), "NoMoreMoves");
    EXPECT_FALSE(UIAssistant::main->GetPanelVisible("LoadingSimple"));
    EXPECT_EQ(Events("c_ad_reward"), 0);
    EXPECT_EQ(Events("i_ad_reward"), 1);
}

TEST_F(AdsOffers, OffersFollowTheRemoteSettingsAndTheNetwork) {
    // Each row sets the two remote values and the connection, then says which offer must show. Row
    // 2 turns the video off by setting, row 4 loses it by going offline, and the coin offer
    // follows only its own setting.
    struct Case {
        int video, extra;
        bool online, videoShown, coinShown;
    } cases[] = {{3, 0, true, true, false},
                 {0, 0, true, false, false},
                 {3, 1, true, true, true},
                 {3, 1, false, false, true}};
    OutOfMoves();
    ExtraMoves* offer = Offer();
    ASSERT_TRUE(StepUntil([] { return AdsAssistantS::main->RewardedVideoAvailability(); }));
    // A bare object is enough here, since only its being switched on or off is checked.
    auto* coin = engine::GameObject::Create("CoinOffer");
    offer->coinOffer = coin;
    for (const auto& c : cases) {
        ProjectParameters::main->on_move_video = c.video;
        ProjectParameters::main->on_move_extra = c.extra;
        // The flag is copied into the function, because the hook keeps that function beyond this
        // round of the loop.
        engine::Platform::internetReachable = [online = c.online] { return online; };
        // Offline, the next request does not load: the offer follows the broadcast.
        if (!c.online) AdsAssistantS::main->RewardedVideoAvailability(false);
        // Refresh comes last, after the settings, the connection and the broadcast, because it
        // works out the offers from all of them.
        offer->Refresh();
        EXPECT_EQ(offer->videoOffer->activeSelf(), c.videoShown) << c.video << " " << c.online;
        EXPECT_EQ(coin->activeSelf(), c.coinShown) << c.extra;
    }
    engine::Platform::ResetDefaults();
}

TEST_F(AdsOffers, AdvertBoosterPutsOneSpecialPieceOnTheBoardOncePerLevel) {
    ASSERT_TRUE(StartLevel(Level(1, 30)));
    Settle();
    AdBooster* booster =
        UIAssistant::main->FindPanel("Field")->gameObject->GetComponentInChildren<AdBooster>(true);
    ASSERT_NE(booster, nullptr);
    ASSERT_TRUE(StepUntil([] { return AdsAssistantS::main->RewardedVideoAvailability(); }));
    ASSERT_TRUE(booster->content->activeSelf());
    int visible = 0;
    // Just one of the possible boosters is on display, the one the player would get.
    for (const auto& b : booster->boosters) visible += b->activeSelf();
    EXPECT_EQ(visible, 1);
    const int before = SpecialPieces();
    // Noted before the click, because taking the booster moves the index on.
    const int index = booster->index;

    booster->button->onClick.Invoke();
    ASSERT_TRUE(StepUntil([&] { return network().VideoEarned(); }));
    network().CloseVideo();
    ASSERT_TRUE(StepUntil([&] { return session()->extraBoosterDone; }));
    EXPECT_FALSE(booster->content->activeSelf());
    Step(40);  // the half second before the piece appears
    EXPECT_EQ(SpecialPieces(), before + 1);
    EXPECT_EQ(Events("c_ad_reward"), 1);
    // The next booster comes up in turn and the last wraps to the first: with three of them, index
    // 2 would go to 0.
    EXPECT_EQ(booster->index, (index + 1) % static_cast<int>(booster->boosters.size()));
    // Another video loads, but this level has had its booster.
    ASSERT_TRUE(StepUntil([] { return AdsAssistantS::main->RewardedVideoAvailability(); }));
    EXPECT_FALSE(booster->content->activeSelf());
}

TEST_F(AdsOffers, InterstitialPageOnTheSecondStartPausesUntilClosed) {
    ProfileAssistant::main->local_profile->current_level = 3;
    ProjectParameters::main->count_interstitial = 2;
    // Starting the level counts as the first start of a round of two, so no advert is due yet.
    ASSERT_TRUE(StartLevel(Level(1, 30)));
    EXPECT_FALSE(network().InterstitialShowing());
    // The next start is due and an advert has loaded meanwhile.
    Step(60);
    AdsAssistantS::main->ShowInterstitial(AdsAssistantS::Placement::Level_Start, false);
    ASSERT_TRUE(network().InterstitialShowing());
    EXPECT_TRUE(network().GetViews().interstitial->activeSelf());
    // The pause takes hold as the game steps, so the time scale is read after a couple of frames.
    Step(2);
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    // Its close button comes on after a moment; the player closes it and play goes on.
    network().CloseInterstitial();
    // The skip time is 1 second and only two steps have passed, so this first attempt to close has
    // no effect.
    EXPECT_TRUE(network().InterstitialShowing());
    // Seventy steps carry the advert past its skip time, after which the button works.
    Step(70);
    network().GetViews().interstitialClose->onClick.Invoke();
    EXPECT_FALSE(network().InterstitialShowing());
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_EQ(Events("i_ad_interstitial"), 1);
    // A new one is asked for.
    ASSERT_TRUE(StepUntil([&] { return network().IsInterstitialLoaded(); }));
}

TEST_F(AdsOffers, BannerShowsOnTheMapOnly) {
    // The opening animations must finish first, or the change of page could be refused.
    ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
    UIAssistant::main->ShowPage("LevelList");
    ASSERT_TRUE(StepUntil([&] { return network().BannerVisible(); }));
    EXPECT_GE(Events("i_ad_banner"), 1);
    const auto& last = TrackingAssistant::Recorded();
    bool logged = false;
    // Other banner events may have been recorded too, so the whole record is searched for the one
    // from the map.
    for (const auto& e : last)
        logged = logged || (e.name == "i_ad_banner" && e.options == std::vector<std::string>{"levellist"});
    EXPECT_TRUE(logged);
    // The map's top bar sits below the banner, not under it.
    BelowBanner* bar =
        UIAssistant::main->FindPanel("LevelList")->gameObject->GetComponentInChildren<BelowBanner>();
    ASSERT_NE(bar, nullptr);
    Step();
    engine::Vector2 banner[4], top[4];
    engine::RectTransform::Of(network().GetViews().banner.get())->GetScreenCorners(banner);
    engine::RectTransform::Of(bar->gameObject)->GetScreenCorners(top);
    // A positive offset means the bar has moved to make room. The corner check then puts its upper
    // edge at the banner's lower edge, within one unit.
    EXPECT_GT(bar->offset, 0.f);
    EXPECT_NEAR(top[1].y, banner[0].y, 1.f);
    ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
    UIAssistant::main->ShowPage("Field");
    EXPECT_FALSE(network().BannerVisible());
    EXPECT_FALSE(network().GetViews().banner->activeSelf());
    // The banner goes at once with the page, but the bar needs a step to move back.
    Step();
    EXPECT_EQ(bar->offset, 0.f);
}

TEST_F(AdsOffers, WithoutNetworkNoAdvertLoadsAnywhere) {
    // SetUp connected the network while online. It is taken out and put back offline, so that
    // connecting itself is covered as well.
    AdsAssistantS::main->SetProvider(nullptr);
    engine::Platform::internetReachable = [] { return false; };
    AdsAssistantS::main->SetProvider(&network(), &network());
    // Requests made in SetUp are included here, so the check below is for no further ones, not for
    // zero.
    const int requests = network().Requests();
    ProfileAssistant::main->local_profile->current_level = 3;
    ASSERT_TRUE(StartLevel(Level(1, 30)));
    // Asking for an immediate advert rules out the counter as the reason that nothing shows.
    AdsAssistantS::main->ShowInterstitial(AdsAssistantS::Placement::Level_Start, true);
    UIAssistant::main->ShowPage("LevelList");
    Step(120);
    EXPECT_EQ(network().Requests(), requests);
    EXPECT_FALSE(network().InterstitialShowing());
    EXPECT_FALSE(network().BannerVisible());
    EXPECT_FALSE(AdsAssistantS::main->RewardedVideoAvailability());
    engine::Platform::ResetDefaults();
}
