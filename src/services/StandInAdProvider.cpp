/*
 * Turns each advert request into a delayed coroutine whose answer sets a loaded flag, which the
 * matching show call then uses. Banner, interstitial and rewarded video share LoadRoutine, told
 * apart by a kind index and one ticket counter per kind. The two full-screen pages each run a
 * countdown coroutine and stop the engine's time scale through HoldPause, so one refuses to open
 * while the other is in front. Outcomes go back through optional callbacks, tested before each
 * call. Settings have to be final before Initialize, which seeds the fill draws from them.
 */
#include "services/StandInAdProvider.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "services/LocalizationAssistant.h"

namespace Korvane {

using nlohmann::json;

StandInAdProvider* StandInAdProvider::main = nullptr;

namespace {
// The values index the tickets array, so a new kind needs a larger array as well as its own case
// in LoadRoutine.
enum Kind { kBanner = 0, kInterstitial = 1, kRewarded = 2 };

// A phrase with its "{0}" filled.
std::string Fill(std::string phrase, int n) {
    // Only the first "{0}" is replaced, and a phrase without one comes back as it was.
    if (const size_t at = phrase.find("{0}"); at != std::string::npos)
        phrase.replace(at, 3, std::to_string(n));
    return phrase;
}

// Unset and empty variables count as absent and are not logged; the caller then keeps its present
// value.
std::optional<float> EnvNumber(const char* name, float lo, float hi) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(v, &end);
    // The whole text has to be a number: "0.5s" stops at the "s" and is refused. The range test is
    // written as a negation so that NaN, which fails every comparison, is refused too.
    if (!end || *end != '\0' || !(d >= lo && d <= hi)) {
        engine::Log::Error("ads: {} is not a number from {} to {}; ignored", name, lo, hi);
        return std::nullopt;
    }
    return static_cast<float>(d);
}
}  // namespace

StandInAdProvider::Settings StandInAdProvider::Settings::FromJson(const json& j) {
    Settings s;
    if (!j.is_object()) {
        if (!j.is_null()) engine::Log::Error("ads: the stand-in settings are not an object; defaults kept");
        return s;
    }
    auto bad = [](const char* key) {
        engine::Log::Error("ads: stand-in setting \"{}\" is not valid; default kept", key);
    };
    if (!engine::ReadJsonNumber(j, "fillRate", 0.f, 1.f, s.fillRate)) bad("fillRate");
    if (!engine::ReadJsonNumber(j, "loadDelay", 0.f, 600.f, s.loadDelay)) bad("loadDelay");
    if (!engine::ReadJsonNumber(j, "videoSeconds", 0.f, 600.f, s.videoSeconds)) bad("videoSeconds");
    if (!engine::ReadJsonNumber(j, "interstitialSkipSeconds", 0.f, 600.f, s.interstitialSkipSeconds))
        bad("interstitialSkipSeconds");
    if (!engine::ReadJsonFlag(j, "failLoad", s.failLoad)) bad("failLoad");
    if (!engine::ReadJsonFlag(j, "failShow", s.failShow)) bad("failShow");
    // The seed is read by hand because it must be an unsigned integer; a negative or fractional
    // number is reported and the default stays.
    if (auto it = j.find("seed"); it != j.end()) {
        if (it->is_number_unsigned())
            s.seed = it->get<uint32_t>();
        else
            bad("seed");
    }
    return s;
}

// Overrides only what the environment sets, so it has to run after FromJson has filled the
// settings and before Initialize uses them.
void StandInAdProvider::Settings::ApplyEnvironment() {
    if (auto v = EnvNumber("ZF_ADS_FILL", 0.f, 1.f)) fillRate = *v;
    if (auto v = EnvNumber("ZF_ADS_DELAY", 0.f, 600.f)) loadDelay = *v;
    if (auto v = EnvNumber("ZF_ADS_VIDEO_SECONDS", 0.f, 600.f)) videoSeconds = *v;
    // Any non-empty text other than exactly "0" turns the failure on, so "false" does as well.
    if (const char* v = std::getenv("ZF_ADS_FAIL_LOAD"); v && *v) failLoad = std::string(v) != "0";
    if (const char* v = std::getenv("ZF_ADS_FAIL_SHOW"); v && *v) failShow = std::string(v) != "0";
}

StandInAdProvider::StandInAdProvider() {
    // The first instance alive holds main; later ones leave it alone, and the destructor clears it
    // only for the instance that holds it.
    if (!main) main = this;
}

StandInAdProvider::~StandInAdProvider() {
    if (main == this) main = nullptr;
}

void StandInAdProvider::SetViews(const Views& v) {
    // The listener ids belong to the buttons of the old views, so they are removed before views is
    // replaced. Otherwise a second call with the same buttons would close an advert twice per
    // click.
    if (engine::Button* b = views.interstitialClose.get())
        b->onClick.RemoveListener(interstitialCloseListener);
    if (engine::Button* b = views.videoClose.get()) b->onClick.RemoveListener(videoCloseListener);
    views = v;
    if (engine::Button* b = views.interstitialClose.get())
        interstitialCloseListener = b->onClick.AddListener([this] { CloseInterstitial(); });
    if (engine::Button* b = views.videoClose.get())
        videoCloseListener = b->onClick.AddListener([this] { CloseVideo(); });
    for (engine::GameObject* go : {views.banner.get(), views.interstitial.get(), views.video.get()})
        if (go) go->SetActive(false);
}

// Both flags are cleared first because HoldPause(false) gives the time scale back only when no
// advert is showing. Without this the game would stay frozen after the component is gone.
void StandInAdProvider::OnDestroy() {
    interstitialShowing = videoShowing = false;
    HoldPause(false);
}

void StandInAdProvider::Initialize() {
    initialized = true;
    rng.seed(settings.seed);
}

// Draws a random number only when the network is up, loads are not set to fail and the rate is
// below 1. The other paths leave the generator untouched, so a given seed yields the same sequence
// of draws. A rate of 0 never fills, as no draw is below it.
bool StandInAdProvider::Fills() {
    if (!engine::Platform::internetReachable() || settings.failLoad) return false;
    if (settings.fillRate >= 1.f) return true;
    return std::uniform_real_distribution<float>(0.f, 1.f)(rng) < settings.fillRate;
}

engine::Routine StandInAdProvider::LoadRoutine(int kind, int ticket) {
    co_await engine::RealSeconds(settings.loadDelay);
    // With two quick requests of one kind the tickets are 1 and 2. The first coroutine wakes,
    // finds 2 in the array and leaves, so only the second answers.
    if (tickets[kind] != ticket) co_return;  // replaced by a newer request
    // Kept for the failure message below, where a lost network takes precedence over the failure
    // setting, and that over a plain miss.
    const bool online = engine::Platform::internetReachable();
    const bool filled = Fills();
    switch (kind) {
        case kBanner:
            bannerLoaded = filled;
            UpdateBanner();
            break;
        case kInterstitial:
            interstitialLoaded = filled;
            break;
        case kRewarded:
            rewardedLoaded = filled;
            if (filled) {
                if (onRewardedLoaded) onRewardedLoaded();
            } else if (onRewardedFailedToLoad) {
                onRewardedFailedToLoad(!online             ? "no network"
                                       : settings.failLoad ? "load failure"
                                                           : "no fill");
            }
            break;
    }
}

// --- banner ------------------------------------------------------------------------------------

void StandInAdProvider::RequestBanner(const AdRequest& request, BannerSize) {
    lastRequest = request;
    ++requests;
    bannerRequested = true;
    bannerLoaded = false;
    UpdateBanner();
    StartCoroutine(LoadRoutine(kBanner, ++tickets[kBanner]));
}

void StandInAdProvider::ShowBanner() {
    bannerWanted = true;
    UpdateBanner();
}

void StandInAdProvider::HideBanner() {
    bannerWanted = false;
    UpdateBanner();
}

void StandInAdProvider::DestroyBanner() {
    // Moving the ticket on voids a load still under way, which would otherwise mark the banner
    // loaded after it was destroyed.
    ++tickets[kBanner];
    bannerRequested = bannerLoaded = false;
    UpdateBanner();
}

float StandInAdProvider::BannerHeight() const {
    engine::GameObject* go = views.banner.get();
    if (!go || !BannerVisible()) return 0.f;
    engine::RectTransform* rt = engine::RectTransform::Of(go);
    if (!rt) return 0.f;
    engine::Vector2 c[4];
    rt->GetScreenCorners(c);
    // The height is the vertical distance between the first two corners; the absolute value makes
    // it positive whichever of them is higher.
    return std::abs(c[1].y - c[0].y);
}

bool StandInAdProvider::BannerVisible() const { return bannerRequested && bannerLoaded && bannerWanted; }

// Requesting, loading, showing and hiding may come in any order; each changes its own flag and
// calls this, so the banner appears once all three hold.
void StandInAdProvider::UpdateBanner() {
    if (engine::GameObject* go = views.banner.get()) go->SetActive(BannerVisible());
}

// --- interstitial ------------------------------------------------------------------------------

void StandInAdProvider::RequestInterstitial(const AdRequest& request) {
    lastRequest = request;
    ++requests;
    interstitialLoaded = false;
    StartCoroutine(LoadRoutine(kInterstitial, ++tickets[kInterstitial]));
}

void StandInAdProvider::ShowInterstitial() {
    if (!interstitialLoaded || interstitialShowing || videoShowing) return;
    // An advert is good for one showing; the next needs a new request.
    interstitialLoaded = false;
    interstitialShowing = true;
    if (engine::GameObject* go = views.interstitial.get()) go->SetActive(true);
    HoldPause(true);
    interstitialRun = StartCoroutine(InterstitialRoutine());
}

engine::Routine StandInAdProvider::InterstitialRoutine() {
    float remaining = settings.interstitialSkipSeconds;
    if (engine::Button* b = views.interstitialClose.get()) b->interactable = remaining <= 0.f;
    while (remaining > 0.f) {
        // Rounded up, so 2.4 seconds left reads 3 and the text never shows 0 while the button is
        // still off. Unscaled time is needed because HoldPause has set the time scale to 0.
        if (engine::Text* t = views.interstitialCountdown.get())
            t->text = Fill(LocalizationAssistant::Get("ad_close_in"), static_cast<int>(std::ceil(remaining)));
        co_await engine::NextFrame();
        remaining -= engine::Time::unscaledDeltaTime;
    }
    if (engine::Text* t = views.interstitialCountdown.get()) t->text.clear();
    if (engine::Button* b = views.interstitialClose.get()) b->interactable = true;
}

void StandInAdProvider::CloseInterstitial() {
    // Not before the close button has come on.
    if (!interstitialShowing || interstitialRun.IsRunning()) return;
    interstitialShowing = false;
    if (engine::GameObject* go = views.interstitial.get()) go->SetActive(false);
    HoldPause(false);
    if (onInterstitialClosed) onInterstitialClosed();
}

// --- rewarded video ----------------------------------------------------------------------------

void StandInAdProvider::RequestRewarded(const AdRequest& request) {
    lastRequest = request;
    ++requests;
    rewardedLoaded = false;
    StartCoroutine(LoadRoutine(kRewarded, ++tickets[kRewarded]));
}

void StandInAdProvider::ShowRewarded() {
    // An advert already in front also ends here, but a loaded video then stays loaded for a later
    // try; only the failure setting throws it away.
    if (settings.failShow || !rewardedLoaded || videoShowing || interstitialShowing) {
        rewardedLoaded = rewardedLoaded && !settings.failShow;
        if (onRewardedFailedToShow)
            onRewardedFailedToShow(settings.failShow ? "show failure" : "no video loaded");
        return;
    }
    rewardedLoaded = false;
    videoShowing = true;
    earned = false;
    videoRemaining = settings.videoSeconds;
    if (engine::GameObject* go = views.video.get()) go->SetActive(true);
    HoldPause(true);
    if (onRewardedOpened) onRewardedOpened();
    videoRun = StartCoroutine(VideoRoutine());
}

engine::Routine StandInAdProvider::VideoRoutine() {
    while (videoRemaining > 0.f) {
        if (engine::Text* t = views.videoCountdown.get())
            t->text =
                Fill(LocalizationAssistant::Get("ad_reward_in"), static_cast<int>(std::ceil(videoRemaining)));
        // The bar fills as time runs out: with 6 of 15 seconds left it stands at 1 - 0.4 = 0.6.
        if (engine::Image* img = views.videoProgress.get())
            img->SetFillAmount(settings.videoSeconds > 0.f ? 1.f - videoRemaining / settings.videoSeconds
                                                           : 1.f);
        co_await engine::NextFrame();
        videoRemaining -= engine::Time::unscaledDeltaTime;
    }
    videoRemaining = 0.f;
    // Reached only when the countdown has run out, since CloseVideo stops this coroutine. A length
    // of 0 skips the loop and earns at once. The page stays up until CloseVideo.
    earned = true;
    if (engine::Text* t = views.videoCountdown.get())
        t->text = LocalizationAssistant::Get("ad_reward_earned");
    if (engine::Image* img = views.videoProgress.get()) img->SetFillAmount(1.f);
    if (onUserEarnedReward) onUserEarnedReward();
}

void StandInAdProvider::CloseVideo() {
    if (!videoShowing) return;
    // Closing early stops the video where it is: no reward.
    StopCoroutine(videoRun);
    videoShowing = false;
    if (engine::GameObject* go = views.video.get()) go->SetActive(false);
    HoldPause(false);
    if (onRewardedClosed) onRewardedClosed();
}

// --- the app stands still while an advert is in front ------------------------------------------

void StandInAdProvider::HoldPause(bool inFront) {
    // The scale is saved once, on the way in; saving again while held would store 0 and the game
    // would never resume. On the way out the caller must have cleared its showing flag first.
    if (inFront) {
        if (!pauseApp || pausing) return;
        pausing = true;
        resumeScale = engine::Time::timeScale;
        engine::Time::timeScale = 0.f;
    } else if (pausing && !interstitialShowing && !videoShowing) {
        pausing = false;
        engine::Time::timeScale = resumeScale;
    }
}

// If a page sets the scale to 1 behind an advert, 1 is stored for later and the scale goes back to
// 0 in the same frame.
void StandInAdProvider::LateUpdate() {
    // A page shown meanwhile sets the pace the game wants afterwards.
    if (pausing && engine::Time::timeScale != 0.f) {
        resumeScale = engine::Time::timeScale;
        engine::Time::timeScale = 0.f;
    }
}

}  // namespace Korvane
