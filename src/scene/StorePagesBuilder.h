#pragma once
// Builds the store's pages from data/scene/store_pages.json and the offers of data/scene/store.json:
// the coin store (products for money) and the booster store (bundles for coins) inside their
// panels, the video offer and coin balance of the out-of-moves window, the advert booster of the
// level, and over everything the stand-in services' own pages: the payment sheet, the
// interstitial, the rewarded video and the banner. The looks are interface nodes as the level
// display uses them; this builder adds the store's behaviour by the paths the data names.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "services/StandInAdProvider.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {
class PaymentSheet;
class ExtraMoves;
class AdBooster;
}  // namespace Korvane

namespace Korvane::scene {

struct StorePages {
    // The canvas over everything that holds the services' pages.
    engine::GameObject* overlay = nullptr;
    PaymentSheet* sheet = nullptr;
    StandInAdProvider::Views adViews;
    ExtraMoves* extraMoves = nullptr;
    AdBooster* adBooster = nullptr;
    // Products and bundles put on the pages.
    int coinPacks = 0;
    int boosterBundles = 0;
};

// uiRoot holds the panels (the UIAssistant's object); the overlay goes under overlayParent.
// Missing or damaged entries are logged and skipped; what can be built is built.
StorePages BuildStorePages(const nlohmann::json& pages, const nlohmann::json& store,
                           engine::GameObject* uiRoot, engine::Transform* overlayParent);
StorePages BuildStorePagesFromFiles(const std::string& pagesPath, const std::string& storePath,
                                    engine::GameObject* uiRoot, engine::Transform* overlayParent);

}  // namespace Korvane::scene
