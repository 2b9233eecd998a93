/*
 * Sells a bundle through an in-app purchase. Refresh fills in the store's price, the icons and
 * counts of the goods and the bonus label; OnClick passes the goods to StoreAssistant. The click
 * listener lasts from Awake to OnDestroy, the price listener only while the component is enabled.
 */
#include "profile/FrellStorePurchaserIAP.h"

#include <fmt/format.h>

#include "engine/Transform.h"
#include "profile/StoreAssistant.h"
#include "services/LocalizationAssistant.h"

namespace Korvane {

void FrellStorePurchaserIAP::Awake() {
    dicGoods = GoodsByItem(goods);
    if (engine::Button* b = purchaseButton.get())
        clickListener = b->onClick.AddListener([this] { OnClick(); });
}

void FrellStorePurchaserIAP::OnDestroy() {
    if (engine::Button* b = purchaseButton.get()) b->onClick.RemoveListener(clickListener);
}

void FrellStorePurchaserIAP::OnEnable() {
    // Prices may arrive while the page is open.
    priceListener = StoreAssistant::onPricesUpdated.AddListener([this] { Refresh(); });
    Refresh();
}

void FrellStorePurchaserIAP::OnDisable() { StoreAssistant::onPricesUpdated.RemoveListener(priceListener); }

void FrellStorePurchaserIAP::Refresh() {
    // The object's name is the product id, for the price here and the purchase in OnClick, so
    // renaming the object changes what it sells.
    const std::string& id = gameObject->name;
    if (engine::Text* t = price.get())
        t->text = StoreAssistant::main ? StoreAssistant::main->GetLocalizationPrice(id) : std::string("N/A");
    if (engine::GameObject* parent = parentGoods.get()) {
        const std::vector<engine::Transform*> children = parent->transform->children();
        for (engine::Transform* child : children) {
            // Children are matched to goods by name; one whose item is not in the bundle is
            // hidden.
            const Goods* g = FindGoods(dicGoods, child->gameObject->name);
            child->gameObject->SetActive(g != nullptr);
            if (!g) continue;
            engine::Transform* txt = child->Find("txt");
            engine::Text* label = txt ? txt->gameObject->GetComponent<engine::Text>() : nullptr;
            // Coins show the bare number, other items an x before it: 500 coins read 500, three of
            // a booster x3.
            if (label)
                label->text = g->id == "coins" ? std::to_string(g->count) : "x" + std::to_string(g->count);
        }
    }
    if (engine::Text* bonus = txtbonusCoins.get()) {
        // A bonus of zero hides the label.
        bonus->gameObject->SetActive(bonusCoins != 0);
        if (bonusCoins != 0)
            bonus->text = fmt::format("({0} {1})", LocalizationAssistant::Get("bonus"), bonusCoins);
    }
}

void FrellStorePurchaserIAP::OnClick() {
    if (StoreAssistant* store = StoreAssistant::main)
        store->OnPurchaseIAP(gameObject->name, dicGoods, showPrePage, [](bool) {});
}

}  // namespace Korvane
