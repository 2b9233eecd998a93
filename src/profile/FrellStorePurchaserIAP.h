#pragma once
// A product sold for money, on an object named after the product id: shows the local price and
// what the product gives (children of parentGoods named after item ids), and buys it.
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "profile/Goods.h"

namespace Korvane {

class FrellStorePurchaserIAP : public engine::Component {
  public:
    engine::Ref<engine::Text> price;
    engine::Ref<engine::Button> purchaseButton;
    engine::Ref<engine::GameObject> parentGoods;
    // Where bought coins fly to.
    engine::Ref<engine::GameObject> coinTarget;
    bool showPrePage = true;
    std::vector<Goods> goods;
    int bonusCoins = 0;
    engine::Ref<engine::Text> txtbonusCoins;
    std::vector<Goods> dicGoods;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Refresh();
    void OnClick();

  private:
    int clickListener = 0;
    int priceListener = 0;
};

}  // namespace Korvane
