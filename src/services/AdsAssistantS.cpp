/*
 * Drives the adverts through whichever AdProvider is set: Boot starts it and asks for the first
 * rewarded video, interstitial and banner. A rewarded video runs as a coroutine that shows it and
 * then waits while the provider's callbacks move rewardStatus from STARTED to REWARED, CLOSED or
 * FAIL; callers read that one shared status once their handle ends. Closing an interstitial or a
 * rewarded video requests the next one. The provider's callbacks and the page listener capture
 * this component, so OnDestroy has to detach them.
 */
#include "services/AdsAssistantS.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "board/LevelProfile.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "services/TrackingAssistant.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

AdsAssistantS* AdsAssistantS::main = nullptr;
std::function<int()> AdsAssistantS::currentLevel;
engine::Event<bool> AdsAssistantS::onVideoAvailabilityChanged;

namespace {
// Clears the static callback and listeners, which belong to no instance and would otherwise
// outlive the objects they refer to. The main pointer is left to the destructor.
engine::ResetHook g_reset([] {
    AdsAssistantS::currentLevel = nullptr;
    AdsAssistantS::onVideoAvailabilityChanged.RemoveAllListeners();
});

int CurrentLevel() { return AdsAssistantS::currentLevel ? AdsAssistantS::currentLevel() : 1; }

// "level_0007": the level being played if one is loaded, else the player's current level.
std::string CurrentLevelString() {
    const int n = LevelProfile::main ? LevelProfile::main->level : CurrentLevel();
    return fmt::format("level_{:04}", n);
}

std::string PageLower() { return UIAssistant::main ? UIAssistant::main->CurrentPageLower() : std::string(); }

bool Online() { return engine::Platform::internetReachable(); }
}  // namespace

// The session hook casts a plain int to Placement, so a value outside the enum can arrive here; it
// falls through the switch and gives an empty name.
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

// The first instance becomes main. A later one leaves it alone, and its destructor then does not
// clear the pointer either.
AdsAssistantS::AdsAssistantS() {
    if (!main) main = this;
}

AdsAssistantS::~AdsAssistantS() {
    if (main == this) main = nullptr;
}

void AdsAssistantS::LoadScene(const nlohmann::json& doc) {
    if (!doc.is_object()) {
        engine::Log::Error("ads: the advert data is not an object; settings kept");
        return;
    }
    // A missing key keeps the current value silently, while a value of the wrong type is logged
    // and also kept.
    auto text = [&doc](const char* key, std::string& out) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            engine::Log::Error("ads: \"{}\" is not text; kept", key);
    };
    text("bannerUnitId", bannerUnitId);
    text("rewardedUnitId", rewardedUnitId);
    text("interstitialUnitId", interstitialUnitId);
    if (auto it = doc.find("testDevices"); it != doc.end()) {
        if (it->is_array()) {
            // A list replaces the old devices as a whole, so an empty one clears them. Entries
            // that are not text are skipped without a log line.
            testDevices.clear();
            for (const auto& d : *it)
                if (d.is_string()) testDevices.push_back(d.get<std::string>());
        } else {
            engine::Log::Error("ads: \"testDevices\" is not a list; kept");
        }
    }
    if (auto it = doc.find("targetAge"); it != doc.end()) {
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 120)
            targetAge = it->get<int>();
        else
            engine::Log::Error("ads: \"targetAge\" is not an age; {} kept", targetAge);
    }
}

// True means that the file was read and parsed; LoadScene may still have logged and skipped single
// entries.
bool AdsAssistantS::LoadSceneFile(const std::string& path) {
    std::ifstream in(path);
    nlohmann::json doc;
    if (in) doc = engine::ParseJson(in);
    if (!in || doc.is_discarded()) {
        engine::Log::Error("ads: cannot read {}; settings kept", path);
        return false;
    }
    LoadScene(doc);
    return true;
}

void AdsAssistantS::Awake() {
    // The session's rescue offer plays its video through here.
    SessionHooks::showRewardVideo = [](int placement) {
        // Both hooks capture nothing and look up main on each call, so once main is gone this one
        // returns an empty handle and the other reports no reward.
        return main ? main->ShowRewardVideo(static_cast<Placement>(placement)) : engine::Coroutine();
    };
    SessionHooks::rewardVideoRewarded = [] { return main && main->rewardStatus == RewardStatus::REWARED; };
    // The banner belongs to the map and the title.
    pageListener = UIAssistant::onShowPage.AddListener([this](const std::string&) {
        if (UIAssistant::main && UIAssistant::main->AvailableBanner())
            ShowBanner();
        else
            HideBanner();
    });
}

void AdsAssistantS::OnDestroy() {
    UIAssistant::onShowPage.RemoveListener(pageListener);
    // A lent provider can outlive this component, and its callbacks would then run on a destroyed
    // object.
    if (AdProvider* p = Provider()) {
        p->onInterstitialClosed = nullptr;
        p->onRewardedLoaded = nullptr;
        p->onRewardedFailedToLoad = nullptr;
        p->onRewardedFailedToShow = nullptr;
        p->onRewardedOpened = nullptr;
        p->onRewardedClosed = nullptr;
        p->onUserEarnedReward = nullptr;
    }
}

void AdsAssistantS::Start() {
    started = true;
    // Does nothing if SetProvider has already booted a provider before Start ran.
    Boot();
}

AdProvider* AdsAssistantS::Provider() const {
    // A lent provider is a raw pointer into a component. When that component is destroyed its Ref
    // turns null, and this hides the dangling pointer. Fetch the provider through here each time,
    // above all after a wait, instead of keeping the result.
    if (providerLent && !providerOwner) return nullptr;
    return provider;
}

void AdsAssistantS::SetProvider(std::unique_ptr<AdProvider> p) {
    ownedProvider = std::move(p);
    // The other overload finds its pointer equal to ownedProvider, so it keeps the object, and
    // without an owner the provider does not count as lent.
    SetProvider(ownedProvider.get());
}

void AdsAssistantS::SetProvider(AdProvider* p, engine::Component* owner) {
    if (ownedProvider && ownedProvider.get() != p) ownedProvider.reset();
    provider = p;
    providerOwner = owner;
    providerLent = owner != nullptr;
    // The state of the previous provider must not leak into the new one. If bRewardedRequesting
    // stayed true, the request in Boot would return early and the new provider would not be asked
    // for a video.
    booted = false;
    videoInFront = false;
    bRewardedRequesting = false;
    if (!provider) return;
    WireProvider();
    Boot();
}

void AdsAssistantS::WireProvider() {
    // Wired before Boot, because a provider may answer its first requests at once. A failed load
    // and a failed show share one handler, since both end the wait with FAIL.
    Provider()->onInterstitialClosed = [this] { RequestInterstitial(); };
    Provider()->onRewardedLoaded = [this] { OnRewardedLoaded(); };
    Provider()->onRewardedFailedToLoad = [this](const std::string& e) { OnRewardedFailed(e); };
    Provider()->onRewardedFailedToShow = [this](const std::string& e) { OnRewardedFailed(e); };
    Provider()->onRewardedOpened = nullptr;
    Provider()->onRewardedClosed = [this] { OnRewardedClosed(); };
    Provider()->onUserEarnedReward = [this] { OnUserEarnedReward(); };
}

void AdsAssistantS::Boot() {
    // Without a provider booted stays false, so a later SetProvider can still boot.
    if (booted || !Provider()) return;
    booted = true;
    Provider()->SetDataProcessingOptions({"LDU"});
    Provider()->SetAppPauseOnBackground(true);
    Provider()->Initialize();
    RequestRewardBasedVideo(false);
    RequestInterstitial();
    RequestBanner();
}

// Each limit belongs to the higher rating: 18 gives "MA", 17 and 12 give "T", 11 and 7 give "PG",
// and 6 gives "G".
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

void AdsAssistantS::RewardedVideoAvailability(bool available) {
    // Stored before the broadcast, so a listener that asks for the availability already gets the
    // new value.
    videoAvailable = available;
    onVideoAvailabilityChanged.Invoke(available);
}

// --- banner ------------------------------------------------------------------------------------

void AdsAssistantS::RequestBanner() {
    if (!Provider() || !Online()) return;
    // As wide as the screen (its safe area), in device-independent units, at the top.
    const float scale = engine::Screen::dpi() > 0.f ? engine::Screen::dpi() / 160.f : 1.f;
    BannerSize size;
    // A screen 1080 pixels wide at 480 dpi has a scale of 480 / 160 = 3 and a banner 360 units
    // wide. A dpi of 0 leaves the scale at 1.
    size.width = static_cast<int>(static_cast<float>(engine::Screen::width()) / scale);
    size.top = true;
    Provider()->DestroyBanner();
    Provider()->RequestBanner(MakeRequest(), size);
}

void AdsAssistantS::ShowBanner() {
    if (!Provider()) return;
    if (Provider()->HasBanner())
        Provider()->ShowBanner();
    else
        RequestBanner();
    TrackingAssistant::LogEvent("i_ad_banner", PageLower());
}

void AdsAssistantS::HideBanner() {
    if (Provider()) Provider()->HideBanner();
}

// --- interstitial ------------------------------------------------------------------------------

void AdsAssistantS::RequestInterstitial() {
    if (Provider() && Online()) Provider()->RequestInterstitial(MakeRequest());
}

void AdsAssistantS::ShowInterstitial(Placement placement, bool showNow) {
    const int blockLevel = ProjectParameters::main ? ProjectParameters::main->block_interstitial_level : 2;
    const int every = ProjectParameters::main ? ProjectParameters::main->count_interstitial : 2;
    // Tested before the counter, so calls below the block level do not count towards the next
    // advert. The level block holds for showNow too.
    if (CurrentLevel() < blockLevel) return;
    if (!showNow) {
        // With count_interstitial at 2, the first call raises the counter to 1 and returns; the
        // second reaches 2 and goes on. A showNow call skips the counting but still resets the
        // counter below.
        ++interstitial_count;
        if (interstitial_count < every) return;
    }
    interstitial_count = 0;
    if (!Online()) return;
    if (!Provider() || !Provider()->IsInterstitialLoaded()) {
        // This opportunity is lost; the next one may find an advert ready.
        RequestInterstitial();
        return;
    }
    Provider()->ShowInterstitial();
    TrackingAssistant::LogEvent("i_ad_interstitial", PageLower(), CurrentLevelString(),
                                PlacementName(placement));
}

// --- rewarded video ----------------------------------------------------------------------------

void AdsAssistantS::RequestRewardBasedVideo(bool direct) {
    if (!Online()) return;
    // Set before the pending check, so a direct request made during a load makes that load show
    // its video on arrival instead of starting a second one. A later call with false withdraws
    // this.
    bRewardedShowNow = direct;
    if (bRewardedRequesting) return;
    bRewared = false;
    RewardedVideoAvailability(false);
    if (!Provider()) {
        // Nobody to load from: the same as a load that failed, so no caller waits forever.
        OnRewardedFailed("no advert provider");
        return;
    }
    // Set before the call, because a provider may report success or failure from inside
    // RequestRewarded. Setting it afterwards would overwrite the handler's false and block later
    // requests.
    bRewardedRequesting = true;
    Provider()->RequestRewarded(MakeRequest());
}

void AdsAssistantS::OnRewardedLoaded() {
    bRewardedRequesting = false;
    RewardedVideoAvailability(true);
    if (bRewardedShowNow) {
        // Cleared first, so one direct request starts one showing. The new run uses the placement
        // stored by the caller that is still waiting in RewardVideoRoutine.
        bRewardedShowNow = false;
        StartCoroutine(RewardVideoRoutine(current_placement_rewarded));
    }
}

void AdsAssistantS::OnRewardedFailed(const std::string& error) {
    engine::Log::Info("ads: rewarded video failed: {}", error);
    // FAIL releases a routine waiting on READY or on STARTED, so the same handler serves a load
    // and a showing.
    rewardStatus = RewardStatus::FAIL;
    bRewardedRequesting = false;
    bRewardedShowNow = false;
    videoInFront = false;
}

void AdsAssistantS::OnUserEarnedReward() {
    rewardStatus = RewardStatus::REWARED;
    // Remembers the reward until the video closes, so that OnRewardedClosed does not turn REWARED
    // into CLOSED.
    bRewared = true;
}

void AdsAssistantS::OnRewardedClosed() {
    videoInFront = false;
    if (!bRewared) rewardStatus = RewardStatus::CLOSED;
    // Loads the next video ahead of time. This resets bRewared, so it has to come after the check
    // above.
    RequestRewardBasedVideo(false);
}

engine::Coroutine AdsAssistantS::ShowRewardVideo(Placement placement) {
    // One video at a time: the outcome is shared, and a second caller must not reset it while
    // the first one's video is in front. That caller finds no reward.
    if (videoInFront) return {};
    return StartCoroutine(RewardVideoRoutine(placement));
}

engine::Routine AdsAssistantS::RewardVideoRoutine(Placement placement) {
    // Both waits below compare against this status, so an outcome left by an earlier video must be
    // gone before anything is requested.
    rewardStatus = RewardStatus::READY;
    current_placement_rewarded = placement;
    if (!Online()) {
        rewardStatus = RewardStatus::FAIL;
        co_return;
    }
    if (!Provider() || !Provider()->IsRewardedLoaded()) {
        RequestRewardBasedVideo(true);
        // With no provider the request fails inside the call and the status is already FAIL, so
        // there is nothing left to wait for.
        if (rewardStatus != RewardStatus::READY) co_return;
        // The run that the load starts shows the video and logs it; this caller waits for that
        // video's outcome, not only for its start, so it never reads STARTED as the answer.
        co_await engine::While([this] { return rewardStatus == RewardStatus::READY; });
        co_await engine::While([this] { return rewardStatus == RewardStatus::STARTED; });
        co_return;
    }
    // A reward left from an earlier video would make closing this one early look as if it had been
    // earned.
    bRewared = false;
    videoInFront = true;
    // Set before showing: a provider that fails at once leaves FAIL, not a wait for nothing.
    rewardStatus = RewardStatus::STARTED;
    // The loaded video is used up by showing it, so offers that follow the broadcast hide now and
    // not when it closes.
    RewardedVideoAvailability(false);
    Provider()->ShowRewarded();
    // Ends as soon as the status leaves STARTED. A reward can do that while the video is still in
    // front, so the caller may go on before it is closed; videoInFront keeps blocking a second
    // showing until then.
    co_await engine::While([this] { return rewardStatus == RewardStatus::STARTED; });
    TrackingAssistant::LogEvent("i_ad_reward", PageLower(), CurrentLevelString(), PlacementName(placement));
}

// --- advert pause cap --------------------------------------------------------------------------

void AdsAssistantS::SetPauseTime() {
    UserProfile* p = ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
    if (!p) return;
    const int cap = ProjectParameters::main ? ProjectParameters::main->cap_time_pause_ads : 60;
    // With a cap of 60 seconds, a call at 12:00:00 stores 12:01:00, and CapPauseTime returns false
    // until that moment has passed.
    p->next_pause_time_ads = TickTime::Now().AddSeconds(cap);
}

bool AdsAssistantS::CapPauseTime() const {
    const UserProfile* p = ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
    // Without a profile there is no stored time, and the pause counts as over.
    return !p || p->next_pause_time_ads < TickTime::Now();
}

}  // namespace Korvane
