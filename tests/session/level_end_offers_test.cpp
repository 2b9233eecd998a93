// The out-of-moves window as the player meets it: the coin offer the game's parameters switch on,
// bought through the store or sending the player to the coin store, the video offer played through
// the stand-in advertising network's own page, and giving up.
#include <gtest/gtest.h>

#include "profile/ProjectParameters.h"
#include "services/AdsAssistantS.h"
#include "services/ExtraMoves.h"
#include "services/StandInAdProvider.h"
#include "services/TrackingAssistant.h"
#include "session/LevelEndPagesSupport.h"

using namespace Korvane;

namespace {

using OutOfMovesWindow = LevelEndPages;

TEST_F(OutOfMovesWindow, TheCoinOfferSellsNineMovesForNineHundredCoinsOrOpensTheCoinStore) {
    EXPECT_GT(ProjectParameters::main->on_move_extra, 0);
    OutOfMoves();
    engine::GameObject* more = Find("NoMoreMoves", "Window/More");
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->activeInHierarchy());
    EXPECT_EQ(TextAt("NoMoreMoves", "Window/More/Price"), "900");

    // Short of coins: nothing is taken and the coin store opens over the window.
    profile()["coins"] = 899;
    Tap(more);
    EXPECT_EQ(profile().Item("coins"), 899);
    EXPECT_EQ(session()->movesCount, 0);
    EXPECT_TRUE(session()->wait);
    ASSERT_TRUE(AtRest("StoreCoin"));
    EXPECT_TRUE(UIAssistant::main->GetPanelVisible("NoMoreMoves"));
    UIAssistant::main->ShowPreviousPage();
    ASSERT_TRUE(AtRest("NoMoreMoves"));

    profile()["coins"] = 1000;
    Tap(more);
    EXPECT_EQ(profile().Item("coins"), 100);
    EXPECT_EQ(session()->movesCount, 9);
    EXPECT_FALSE(session()->wait);
    ASSERT_TRUE(AtRest("Field"));
    // The store kept the purchase at once.
    Restart();
    EXPECT_EQ(profile().Item("coins"), 100);
}

TEST_F(OutOfMovesWindow, TheVideoOfferPlaysTheNetworksVideoAndItsCloseButtonPaysThreeMoves) {
    StandInAdProvider& network = *StandInAdProvider::main;
    network.settings.loadDelay = 0.5f;
    network.settings.videoSeconds = 2.f;
    network.settings.fillRate = 1.f;
    // Headless runs hand the network to the adverts themselves (nobody else would close them).
    AdsAssistantS::main->SetProvider(&network, &network);
    OutOfMoves();
    engine::GameObject* offer = Find("NoMoreMoves", "Window/VideoOffer");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(StepUntil([&] { return offer->activeInHierarchy(); }));
    Tap(offer);
    ASSERT_TRUE(StepUntil([&] { return network.VideoEarned(); }));
    engine::Button* close = network.GetViews().videoClose.get();
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(StepUntil([&] { return close->gameObject->activeInHierarchy() && close->interactable; }));
    Tap(close->gameObject);
    ASSERT_TRUE(StepUntil([&] { return session()->extraVideoDone; }));
    EXPECT_EQ(session()->movesCount, 3);
    ASSERT_TRUE(AtRest("Field"));
    EXPECT_FALSE(network.VideoShowing());
}

TEST_F(OutOfMovesWindow, WithTheOfferSwitchedOffOnlyGivingUpIsLeftAndItLosesTheLevel) {
    ProjectParameters::main->on_move_extra = 0;
    OutOfMoves();
    EXPECT_FALSE(Find("NoMoreMoves", "Window/More")->activeInHierarchy());
    profile()["coins"] = 5000;
    Tap(Find("NoMoreMoves", "Window/GiveUp"));
    ASSERT_TRUE(AtRest("YouLose"));
    EXPECT_EQ(profile().Item("coins"), 5000);
    EXPECT_FALSE(session()->isPlaying);
}

}  // namespace
