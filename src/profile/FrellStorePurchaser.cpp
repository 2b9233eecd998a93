#include "profile/FrellStorePurchaser.h"

#include "profile/StoreAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane {

void FrellStorePurchaser::Awake() {
    dicGoods = GoodsByItem(goods);
    if (engine::Button* b = bntPurchase.get()) listener = b->onClick.AddListener([this] { OnClick(); });
}

void FrellStorePurchaser::OnDestroy() {
    if (engine::Button* b = bntPurchase.get()) b->onClick.RemoveListener(listener);
}

void FrellStorePurchaser::OnEnable() {
    if (engine::Text* t = price.get()) t->text = std::to_string(seedsCount);
}

void FrellStorePurchaser::OnClick() {
    StoreAssistant* store = StoreAssistant::main;
    if (!store || !store->CanPurchase(seedsCount)) return;
    store->Purchase(seedsCount, goodId, dicGoods);
    // Back to the page the store was opened over.
    if (UIAssistant::main) UIAssistant::main->ShowPreviousPage();
}

}  // namespace Korvane
