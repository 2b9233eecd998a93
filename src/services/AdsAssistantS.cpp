#include "services/AdsAssistantS.h"

#include <fmt/format.h>

#include "board/LevelProfile.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "services/TrackingAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane {

AdsAssistantS* AdsAssistantS::main = nullptr;
std::function<int()> AdsAssistantS::currentLevel;

namespace {
engine::ResetHook g_reset([] { AdsAssistantS::currentLevel = nullptr; });

int CurrentLevel() { return AdsAssistantS::currentLevel ? AdsAssistantS::currentLevel() : 1; }

// "level_0007": the level being played if one is loaded, else the player's current level.
std::string CurrentLevelString() {
    const int n = LevelProfile::main ? LevelProfile::main->level : CurrentLevel();
    return fmt::format("level_{:04}", n);
}

std::string PageLower() { return UIAssistant::main ? UIAssistant::main->CurrentPageLower() : std::string(); }
}  // namespace

const char* AdsAssistantS::PlacementName(Placement p) {
    switch (p) {
        case Placement::DefaultInterstitial:
            return "DefaultInterstitial";
        case Placement::DefaultRewardedVideo:
            return "DefaultRewardedVideo";
        case Placement::Startup:
            return "Startup";
        case Placement::Home_Screen:
            return "Home_Screen";
        case Placement::Main_Menu:
            return "Main_Menu";
        case Placement::Game_Screen:
            return "Game_Screen";
        case Placement::Achievements:
            return "Achievements";
        case Placement::Level_Complete:
            return "Level_Complete";
        case Placement::Level_Start:
            return "Level_Start";
        case Placement::Turn_Complete:
            return "Turn_Complete";
        case Placement::Quests:
            return "Quests";
        case Placement::Pause:
            return "Pause";
        case Placement::IAP_Store:
            return "IAP_Store";
        case Placement::Item_Store:
            return "Item_Store";
        case Placement::Game_Over:
            return "Game_Over";
        case Placement::LeaderBoard:
            return "LeaderBoard";
        case Placement::Settings:
            return "Settings";
        case Placement::Quit:
            return "Quit";
        case Placement::Extra_Moves:
            return "Extra_Moves";
        case Placement::Extra_Life:
            return "Extra_Life";
        case Placement::Double_Reward:
            return "Double_Reward";
        case Placement::Extra_Booster:
            return "Extra_Booster";
        case Placement::Revive:
            return "Revive";
    }
    return "";
}

AdsAssistantS::AdsAssistantS() {
    if (!main) main = this;
}

AdsAssistantS::~AdsAssistantS() {
    if (main == this) main = nullptr;
}

void AdsAssistantS::Start() { RequestInterstitial(); }

void AdsAssistantS::SetProvider(std::unique_ptr<AdProvider> p) {
    provider = std::move(p);
    if (!provider) return;
    provider->onInterstitialClosed = [this] { RequestInterstitial(); };
    provider->Initialize();
    RequestInterstitial();
}

std::string AdsAssistantS::DigitalContentLable() const {
    if (targetAge >= 18) return "MA";
    if (targetAge >= 12) return "T";
    if (targetAge >= 7) return "PG";
    return "G";
}

AdRequest AdsAssistantS::MakeRequest() const {
    AdRequest r;
    r.extras.emplace_back("max_ad_content_rating", DigitalContentLable());
    r.testDevices = testDevices;
    return r;
}

void AdsAssistantS::RequestInterstitial() {
    if (provider) provider->RequestInterstitial(MakeRequest());
}

void AdsAssistantS::ShowInterstitial(Placement placement, bool showNow) {
    const int blockLevel = ProjectParameters::main ? ProjectParameters::main->block_interstitial_level : 2;
    const int every = ProjectParameters::main ? ProjectParameters::main->count_interstitial : 2;
    if (CurrentLevel() < blockLevel) return;
    if (!showNow) {
        ++interstitial_count;
        if (interstitial_count < every) return;
    }
    interstitial_count = 0;
    if (!engine::Platform::internetReachable()) return;
    if (!provider || !provider->IsInterstitialLoaded()) {
        // This opportunity is lost; the next one may find an advert ready.
        RequestInterstitial();
        return;
    }
    provider->ShowInterstitial();
    TrackingAssistant::LogEvent("i_ad_interstitial", PageLower(), CurrentLevelString(),
                                PlacementName(placement));
}

}  // namespace Korvane
