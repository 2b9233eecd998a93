#pragma once
// Adverts. For now only the level-start interstitial: counting the opportunities, the level
// block, and asking the provider. Without a provider nothing is ever loaded, so a due
// interstitial is lost and a new one requested (from nobody).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "services/AdProvider.h"

namespace Korvane {

class AdsAssistantS : public engine::Component {
  public:
    enum class Placement {
        DefaultInterstitial = 0,
        DefaultRewardedVideo = 1,
        Startup = 2,
        Home_Screen = 3,
        Main_Menu = 4,
        Game_Screen = 5,
        Achievements = 6,
        Level_Complete = 7,
        Level_Start = 8,
        Turn_Complete = 9,
        Quests = 10,
        Pause = 11,
        IAP_Store = 12,
        Item_Store = 13,
        Game_Over = 14,
        LeaderBoard = 15,
        Settings = 16,
        Quit = 17,
        Extra_Moves = 18,
        Extra_Life = 19,
        Double_Reward = 20,
        Extra_Booster = 21,
        Revive = 22,
    };
    enum class RewardStatus { READY = 0, STARTED = 1, REWARED = 2, CLOSED = 3, FAIL = 4 };

    static AdsAssistantS* main;

    // The player's current level (the profile's current_level). The profile sets this when it
    // loads; until then a fresh profile's level 1 is assumed.
    static std::function<int()> currentLevel;

    static const char* PlacementName(Placement p);

    AdsAssistantS();
    ~AdsAssistantS() override;

    // Scene settings.
    std::string interstitialUnitId;
    std::vector<std::string> testDevices;

    int interstitial_count = 0;
    bool bInterstitialShowNow = false;
    int targetAge = 18;

    void Start() override;

    // Called with Level_Start, showNow false, at every level start.
    void ShowInterstitial(Placement placement, bool showNow);

    // Content rating by targetAge: "MA", "T", "PG" or "G".
    std::string DigitalContentLable() const;

    // Null until an SDK is wired in. Setting one initialises it and requests an interstitial.
    void SetProvider(std::unique_ptr<AdProvider> p);
    AdProvider* Provider() const { return provider.get(); }

  private:
    AdRequest MakeRequest() const;
    void RequestInterstitial();

    std::unique_ptr<AdProvider> provider;
};

}  // namespace Korvane
