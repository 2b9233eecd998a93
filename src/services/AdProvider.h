#pragma once
// What the game needs from an advertising SDK: initialise, then load and show a banner, an
// interstitial and a rewarded video, with the load, fail, open, close and reward callbacks.
// The stand-in provider implements it today; an SDK's adapter can take its place.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Korvane {

// One ad request: string extras (the content rating) and the test devices.
struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    std::vector<std::string> testDevices;

    std::string Extra(const std::string& key) const {
        for (const auto& [k, v] : extras)
            if (k == key) return v;
        return {};
    }
};

// Where and how wide the banner is: anchored at the top, in device-independent units.
struct BannerSize {
    int width = 0;
    bool top = true;
};

class AdProvider {
  public:
    virtual ~AdProvider() = default;

    virtual void Initialize() = 0;
    // The mediated networks' data-processing options (the game asks for "LDU").
    virtual void SetDataProcessingOptions(const std::vector<std::string>& options) {}
    // Pause the app while an advert is in front.
    virtual void SetAppPauseOnBackground(bool pause) {}

    // Banner: a request replaces the previous banner.
    virtual void RequestBanner(const AdRequest& request, BannerSize size) {}
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual void DestroyBanner() {}
    virtual bool HasBanner() const { return false; }
    // Height on the screen, in pixels, of the banner while it is shown (0 otherwise), so pages can
    // keep their top rows clear of it.
    virtual float BannerHeight() const { return 0.f; }

    // Drops any previous interstitial and starts loading a new one.
    virtual void RequestInterstitial(const AdRequest& request) = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    virtual void ShowInterstitial() = 0;

    // Drops any previous rewarded video and starts loading a new one.
    virtual void RequestRewarded(const AdRequest& request) {}
    virtual bool IsRewardedLoaded() const { return false; }
    virtual void ShowRewarded() {}

    // Raised by the provider.
    std::function<void()> onInterstitialClosed;
    std::function<void()> onRewardedLoaded;
    std::function<void(const std::string& error)> onRewardedFailedToLoad;
    std::function<void(const std::string& error)> onRewardedFailedToShow;
    std::function<void()> onRewardedOpened;
    std::function<void()> onRewardedClosed;
    std::function<void()> onUserEarnedReward;
};

}  // namespace Korvane
