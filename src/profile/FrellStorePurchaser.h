#pragma once
// A bundle of items sold for coins: its button buys it when the player can pay (else the coin
// store opens) and then goes back to the page below. While the coins fall short the button is
// greyed, so it does not promise what it cannot do.
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "profile/Goods.h"

namespace Korvane {

class FrellStorePurchaser : public engine::Component {
  public:
    engine::Ref<engine::Text> price;
    engine::Ref<engine::Button> bntPurchase;
    // Price in coins.
    int seedsCount = 0;
    // The item this bundle sells (the booster tab shows bundles by it).
    std::string goodId;
    std::vector<Goods> goods;
    // goods by item id, built when the component wakes.
    std::vector<Goods> dicGoods;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void OnClick();
    // Greys the button while the player's coins fall short of the price.
    void RefreshLook();
    bool Affordable() const;

  private:
    int listener = 0;
    int itemsListener = 0;
};

}  // namespace Korvane
