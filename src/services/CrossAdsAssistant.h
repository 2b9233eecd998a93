#pragma once
// Promotion of our other games: the list from the server's configuration (one per store), the
// banner of one entry (from its cache file, else downloaded and kept there) and the map's
// promotion row, which opens the entry's link when tapped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Texture2D.h"

namespace Korvane {

class CrossAdsAssistant : public engine::Component {
  public:
    static CrossAdsAssistant* main;

    struct CrossAds {
        std::string title;
        std::string imgUrl;
        std::string link;
    };

    // The shared picture the banner goes into, when the scene has one.
    engine::Ref<engine::Image> crossAdsImage;
    int cross_rotation = -1;
    std::vector<CrossAds> crossAds;
    bool isLoaded = false;
    // The run-time sprite of the loaded banner (empty until isLoaded).
    std::string bannerSprite;

    // The store the app runs under ("GooglePlay", "AppleAppStore", "AmazonApps", other); unset:
    // the purchase service's.
    static std::function<std::string()> storeName;
    // The member of the promotion list read under that store.
    static std::string StoreMember(const std::string& store);

    CrossAdsAssistant();
    ~CrossAdsAssistant() override;
    void Awake() override;

    // Appends the entries of the app's store from a promotion list; bad text or entries are skipped.
    void GenerateCrossAds(const std::string& text);
    // Picks an entry (at random, else the next one) and loads its banner.
    engine::Routine LoadCrossAds(bool random);
    engine::Routine UpdateCrossAdsImg(std::string title, std::string imgUrl);

    // <data folder>/cache/<title>.jpg; empty for a title that cannot be a file name (empty, only
    // dots, a path separator or a control character in it).
    static std::string CacheFile(const std::string& title);
    // The entry shown, or null.
    const CrossAds* Current() const;
    // Opens the current entry's link and logs "c_cross_ad" with its title.
    void GotoPromotion();
};

// The map's promotion row: a spinner and a text until the banner is loaded, then the banner.
class InnerAd : public engine::Component {
  public:
    engine::Ref<engine::GameObject> objLoading;
    engine::Ref<engine::GameObject> objLoadingText;
    engine::Ref<engine::Image> imgBanner;

    void Start() override;
    engine::Routine WaitForBanner();
    void GotoPromotion();
};

}  // namespace Korvane
