#pragma once
// Sells bundles of items for coins and coin packs and bundles for money through the purchase
// service. A money purchase pays out only for a receipt that the validator accepts, that names
// the product being bought, and whose transaction has not paid out before.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "profile/Goods.h"
#include "profile/IAP.h"
#include "profile/ItemInfo.h"
#include "services/PurchaseService.h"

namespace Korvane {

class ReceiptValidator;
class ReceiptLedger;

class StoreAssistant : public engine::Component, public PurchaseListener {
  public:
    using Goods = Korvane::Goods;
    enum class IAPStatus { WAITFORRESULT = 0, SUCCESS = 1, FAIL = 2 };

    // The stores every product is registered for.
    static const std::vector<std::string>& Stores();

    static StoreAssistant* main;
    // Raised when the store has reported its prices, so price labels on screen can follow.
    static engine::Event<> onPricesUpdated;

    StoreAssistant();
    ~StoreAssistant() override;

    std::vector<ItemInfo> items;
    std::vector<IAP> iaps;
    // Product id -> local price reported by the store.
    std::map<std::string, double> marketItemPrices;
    std::string localcurrency = "USD";
    IAPStatus iapstatus = IAPStatus::WAITFORRESULT;

    // The purchase service (none: money purchases fail) and what it gave us. When the service is
    // a component, owner is it, so a service torn down first is not called.
    void SetService(PurchaseService* s, engine::Component* owner = nullptr);
    PurchaseService* Service() const;
    PurchaseController* controller = nullptr;
    std::unique_ptr<ReceiptValidator> validator;
    std::unique_ptr<ReceiptLedger> ledger;

    // Reads "items" and "iaps" of the store data; damaged entries are logged and skipped.
    void LoadScene(const nlohmann::json& doc);
    bool LoadSceneFile(const std::string& path);

    // First frame: registers the products with the service.
    void Start() override;
    void OnDestroy() override;
    void InitializePurchasing();
    bool IsInitialized() const { return controller != nullptr; }

    // Both phrase keys of every catalogue item, description first.
    std::vector<std::string> RequriedLocalizationKeys() const;

    // Enough coins; otherwise the coin store opens over the page and the answer is no.
    bool CanPurchase(int seedsCount);
    // Takes the coins and gives the goods (callers ask CanPurchase first).
    void Purchase(int seedsCount, const std::string& goodId, const std::vector<Goods>& goods);
    // Buys a product with money and, on success, gives the goods. callback(success) is optional.
    // Runs on the store, so it outlives the page that asked.
    engine::Coroutine OnPurchaseIAP(const std::string& id, std::vector<Goods> goods, bool showprepage,
                                    std::function<void(bool)> callback = nullptr);
    bool PurchaseRunning() const { return purchaseRunning; }
    // Asks the service to start buying; the product, or null when it could not start.
    const Product* BuyProductID(const std::string& id);

    // "EUR 1.234,5" (the store's currency and local price in the device's digits), else "USD" and
    // the dollar tier for a known product, else "N/A".
    std::string GetLocalizationPrice(const std::string& goodId) const;
    void UpdatePrices();
    const ItemInfo* GetItemByID(const std::string& id) const;
    const IAP* GetIAPByID(const std::string& id) const;

    // PurchaseListener
    void OnInitialized(PurchaseController* controller) override;
    void OnInitializeFailed(InitializationFailureReason reason) override;
    PurchaseProcessingResult ProcessPurchase(const Product& product) override;
    void OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) override;

  private:
    engine::Routine PurchaseIAPRoutine(std::string id, std::vector<Goods> goods, bool showprepage,
                                       std::function<void(bool)> callback);
    // Whether the receipt of the product proves a purchase that has not paid out yet.
    bool AcceptReceipt(const Product& product);

    PurchaseService* service = nullptr;
    engine::Ref<engine::Component> serviceOwner;
    bool serviceOwned = false;
    bool initializing = false;
    bool purchaseRunning = false;
    // The product a money purchase is waiting for.
    std::string purchasingId;
    // The goods of the running money purchase: paid out in the same step that spends its receipt.
    std::vector<Goods> purchasingGoods;
};

}  // namespace Korvane
