/*
 * Sells one bundle for coins: Awake indexes the goods and subscribes, RefreshLook colours the
 * button by the player's coins, and OnClick lets StoreAssistant check and carry out the purchase.
 * The colour is only a hint and never blocks a press.
 */
#include "profile/FrellStorePurchaser.h"

#include "engine/Graphic.h"
#include "profile/ProfileAssistant.h"
#include "profile/StoreAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane {

namespace {
const engine::Color kShortOfCoins(0.55f, 0.55f, 0.55f, 1.f);
}  // namespace

void FrellStorePurchaser::Awake() {
    dicGoods = GoodsByItem(goods);
    if (engine::Button* b = bntPurchase.get()) listener = b->onClick.AddListener([this] { OnClick(); });
    // Kept until OnDestroy, so the colour follows each change of the inventory, not just the
    // opening of the page.
    itemsListener = ProfileAssistant::onItemsChanged.AddListener([this] { RefreshLook(); });
}

void FrellStorePurchaser::OnDestroy() {
    if (engine::Button* b = bntPurchase.get()) b->onClick.RemoveListener(listener);
    ProfileAssistant::onItemsChanged.RemoveListener(itemsListener);
}

void FrellStorePurchaser::OnEnable() {
    if (engine::Text* t = price.get()) t->text = std::to_string(seedsCount);
    RefreshLook();
}

bool FrellStorePurchaser::Affordable() const {
    const ProfileAssistant* pa = ProfileAssistant::main;
    const UserProfile* p = pa ? pa->local_profile.get() : nullptr;
    // Exactly the price is enough: 100 coins buy a bundle of 100. Without a profile nothing is
    // affordable.
    return p && p->Item("coins") >= seedsCount;
}

void FrellStorePurchaser::RefreshLook() {
    engine::Button* b = bntPurchase.get();
    if (!b) return;
    // Still pressable: pressing it opens the coin store.
    if (engine::Graphic* g = b->targetGraphic.get()) g->color = Affordable() ? engine::Color::white() : kShortOfCoins;
}

void FrellStorePurchaser::OnClick() {
    StoreAssistant* store = StoreAssistant::main;
    // A refusal stops here, before the step back to the previous page.
    if (!store || !store->CanPurchase(seedsCount)) return;
    store->Purchase(seedsCount, goodId, dicGoods);
    // Back to the page the store was opened over.
    if (UIAssistant::main) UIAssistant::main->ShowPreviousPage();
}

}  // namespace Korvane
