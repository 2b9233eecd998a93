#pragma once
// What the game needs from an advertising SDK. No SDK is wired in yet, so the assistant runs
// without a provider: nothing loads and every opportunity to show an advert is skipped.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Korvane {

// One ad request: a single string extra (the content rating) and the test devices.
struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    std::vector<std::string> testDevices;
};

class AdProvider {
  public:
    virtual ~AdProvider() = default;

    virtual void Initialize() = 0;

    // Drops any previous interstitial and starts loading a new one.
    virtual void RequestInterstitial(const AdRequest& request) = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    virtual void ShowInterstitial() = 0;

    // Raised by the provider when a shown interstitial is closed.
    std::function<void()> onInterstitialClosed;
};

}  // namespace Korvane
