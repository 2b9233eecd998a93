#pragma once
// A product sold for money: the game's id, the id in the stores, and the dollar tier shown until
// the store reports a local price.
#include <map>
#include <string>

namespace Korvane {

struct IAP {
    std::string id;
    // The product id in the stores.
    std::string sku;
    // Not used by the game logic.
    std::string fbid;
    // Price in US dollars.
    float tier = 0.f;
    // A store that knows the product under another id than sku: store name -> its id.
    std::map<std::string, std::string> skus;

    std::string SkuFor(const std::string& store) const {
        auto it = skus.find(store);
        return it != skus.end() && !it->second.empty() ? it->second : sku;
    }
};

}  // namespace Korvane
