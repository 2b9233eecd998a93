#pragma once
// Adverts: a banner on the map and title pages, interstitials at level starts under their caps
// and level block, and rewarded videos that game parts ask for with a placement and wait on,
// reading the shared outcome rewardStatus afterwards. Whether a video is loaded is broadcast so
// offers can follow it. Without network nothing is requested and a video fails at once.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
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
    // A rewarded video was loaded (true) or used up or not loaded (false).
    static engine::Event<bool> onVideoAvailabilityChanged;

    static const char* PlacementName(Placement p);

    AdsAssistantS();
    ~AdsAssistantS() override;

    // Scene settings.
    std::string bannerUnitId;
    std::string rewardedUnitId;
    std::string interstitialUnitId;
    std::vector<std::string> testDevices;

    int interstitial_count = 0;
    RewardStatus rewardStatus = RewardStatus::READY;
    bool bRewardedShowNow = false;
    bool bInterstitialShowNow = false;
    bool bRewardedRequesting = false;
    // The video in front has earned its reward.
    bool bRewared = false;
    int targetAge = 18;
    Placement current_placement_rewarded = Placement::DefaultRewardedVideo;
    // Given when the player accepts the terms; requests do not depend on it.
    bool hasUserConsent = false;

    bool RewardedVideoAvailability() const { return videoAvailable; }
    // Broadcasts the change.
    void RewardedVideoAvailability(bool available);

    // Reads the unit ids, test devices and target age of the advert data; bad entries are logged
    // and keep their values.
    void LoadScene(const nlohmann::json& doc);
    bool LoadSceneFile(const std::string& path);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Plays a rewarded video; the handle ends with the video's outcome in rewardStatus.
    engine::Coroutine ShowRewardVideo(Placement placement);
    // Called with Level_Start, showNow false, at every level start.
    void ShowInterstitial(Placement placement, bool showNow);
    void ShowBanner();
    void HideBanner();
    void RequestRewardBasedVideo(bool direct);

    // The advert pause cap of the profile: now + cap_time_pause_ads seconds; passed or not.
    void SetPauseTime();
    bool CapPauseTime() const;
    void SetHasUserConsent(bool consent) { hasUserConsent = consent; }

    // Content rating by targetAge: "MA", "T", "PG" or "G".
    std::string DigitalContentLable() const;

    // The advertising SDK. Owned, or lent by the scene (it must outlive the assistant). Setting
    // one starts it and asks it for adverts.
    void SetProvider(std::unique_ptr<AdProvider> p);
    // owner: the component that is the provider, so one torn down first is not called.
    void SetProvider(AdProvider* p, engine::Component* owner = nullptr);
    AdProvider* Provider() const;

  private:
    engine::Routine RewardVideoRoutine(Placement placement);
    AdRequest MakeRequest() const;
    void Boot();
    void WireProvider();
    void RequestInterstitial();
    void RequestBanner();
    void OnRewardedLoaded();
    void OnRewardedFailed(const std::string& error);
    void OnUserEarnedReward();
    void OnRewardedClosed();

    std::unique_ptr<AdProvider> ownedProvider;
    AdProvider* provider = nullptr;
    engine::Ref<engine::Component> providerOwner;
    bool providerLent = false;
    bool booted = false;
    bool started = false;
    bool videoAvailable = false;
    // A video is in front of the game (shown, not closed yet).
    bool videoInFront = false;
    int pageListener = 0;
};

}  // namespace Korvane
