#pragma once
// An advertising network of our own that behaves like a real one: adverts take a while to load,
// some requests go unfilled, loads and shows can be made to fail, and without network nothing
// loads. Its interstitial and rewarded video are full-screen pages the game draws: the video
// counts down and earns its reward only when it has run to the end; closing it early earns
// nothing. While an advert is in front the game stands still, as the app pause asks.
#include <nlohmann/json_fwd.hpp>
#include <random>
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Text.h"
#include "services/AdProvider.h"

namespace Korvane {

class StandInAdProvider : public engine::Component, public AdProvider {
  public:
    struct Settings {
        // Share of requests that get an advert, 0..1.
        float fillRate = 1.f;
        // Seconds of real time from a request to its answer.
        float loadDelay = 1.f;
        bool failLoad = false;
        bool failShow = false;
        // Length of a rewarded video, and how long an interstitial keeps its close button off.
        float videoSeconds = 15.f;
        float interstitialSkipSeconds = 3.f;
        // Seeds the fill draws (kept apart from the game's own random numbers).
        uint32_t seed = 7;

        // The "standIn" object of the advert data; bad entries are logged and keep their default.
        static Settings FromJson(const nlohmann::json& j);
        // ZF_ADS_FILL (0..1), ZF_ADS_DELAY, ZF_ADS_VIDEO_SECONDS (seconds), ZF_ADS_FAIL_LOAD,
        // ZF_ADS_FAIL_SHOW (1/0), for trying paths by hand.
        void ApplyEnvironment();
    };

    // The pages it draws (built from the scene data); any may be missing.
    struct Views {
        engine::Ref<engine::GameObject> banner;
        engine::Ref<engine::GameObject> interstitial;
        engine::Ref<engine::Text> interstitialCountdown;
        engine::Ref<engine::Button> interstitialClose;
        engine::Ref<engine::GameObject> video;
        engine::Ref<engine::Text> videoCountdown;
        engine::Ref<engine::Image> videoProgress;
        engine::Ref<engine::Button> videoClose;
    };

    static StandInAdProvider* main;

    Settings settings;

    StandInAdProvider();
    ~StandInAdProvider() override;

    void SetViews(const Views& v);
    const Views& GetViews() const { return views; }

    void OnDestroy() override;
    void LateUpdate() override;

    // AdProvider
    void Initialize() override;
    void SetDataProcessingOptions(const std::vector<std::string>& options) override { dataOptions = options; }
    void SetAppPauseOnBackground(bool pause) override { pauseApp = pause; }
    void RequestBanner(const AdRequest& request, BannerSize size) override;
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    bool HasBanner() const override { return bannerRequested; }
    float BannerHeight() const override;
    void RequestInterstitial(const AdRequest& request) override;
    bool IsInterstitialLoaded() const override { return interstitialLoaded; }
    void ShowInterstitial() override;
    void RequestRewarded(const AdRequest& request) override;
    bool IsRewardedLoaded() const override { return rewardedLoaded; }
    void ShowRewarded() override;

    // The player's close button on whichever advert is in front.
    void CloseInterstitial();
    void CloseVideo();

    bool Initialized() const { return initialized; }
    bool InterstitialShowing() const { return interstitialShowing; }
    // The video in front has run to its end.
    bool VideoEarned() const { return earned; }
    bool VideoShowing() const { return videoShowing; }
    bool BannerVisible() const;
    // Seconds of the video still to watch.
    float VideoRemaining() const { return videoRemaining; }
    const AdRequest& LastRequest() const { return lastRequest; }
    const std::vector<std::string>& DataProcessingOptions() const { return dataOptions; }
    int Requests() const { return requests; }

  private:
    // Whether a request gets an advert: network, the failure setting and the fill rate.
    bool Fills();
    engine::Routine LoadRoutine(int kind, int ticket);
    engine::Routine InterstitialRoutine();
    engine::Routine VideoRoutine();
    void UpdateBanner();
    void HoldPause(bool inFront);

    Views views;
    AdRequest lastRequest;
    std::vector<std::string> dataOptions;
    std::mt19937 rng{7};
    bool initialized = false;
    bool pauseApp = false;
    bool bannerRequested = false;
    bool bannerLoaded = false;
    bool bannerWanted = false;
    bool interstitialLoaded = false;
    bool interstitialShowing = false;
    bool rewardedLoaded = false;
    bool videoShowing = false;
    bool earned = false;
    float videoRemaining = 0.f;
    // A newer request makes an older one's answer void.
    int tickets[3] = {0, 0, 0};
    int requests = 0;
    bool pausing = false;
    float resumeScale = 1.f;
    engine::Coroutine interstitialRun;
    engine::Coroutine videoRun;
    int interstitialCloseListener = 0;
    int videoCloseListener = 0;
};

}  // namespace Korvane
