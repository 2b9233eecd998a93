#pragma once
// A purchase service of our own that behaves like a platform store: it prices the products for
// the player's locale, takes a while to start, shows a payment sheet in the window for each
// purchase (product, price, confirm, cancel) and answers with a signed receipt. Its settings can
// make it fail to start, fail purchases, be slow or hand over bad receipts, so every path of the
// game's purchase code can be tried without a real store.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "services/PurchaseService.h"
#include "services/ReceiptValidator.h"

namespace Korvane {

class StandInStore : public engine::Component, public PurchaseService, public PurchaseController {
  public:
    // What a purchase's receipt is like: sound, signed with some other key, made out for another
    // product, or the receipt of the previous purchase handed over again.
    enum class ReceiptFault { None, Forged, OtherProduct, Replay };

    struct Settings {
        std::string store = "GooglePlay";
        // The store account's locale ("de_DE"); empty: the device's (LC_ALL, else LANG).
        std::string locale;
        bool failInitialize = false;
        bool failPurchases = false;
        // Seconds of real time until the service is ready, and from confirming to the answer.
        float initDelay = 0.3f;
        float purchaseDelay = 0.5f;
        ReceiptFault receiptFault = ReceiptFault::None;
        // Product ids the store lists but does not sell now.
        std::vector<std::string> unavailable;

        // The "standIn" object of the store data; bad entries are logged and keep their default.
        static Settings FromJson(const nlohmann::json& j);
        // ZF_STORE_FAIL_INIT, ZF_STORE_FAIL_PURCHASE (1/0), ZF_STORE_DELAY (seconds, both delays),
        // ZF_STORE_LOCALE, ZF_STORE_RECEIPT (none, forged, other, replay), for trying paths by hand.
        void ApplyEnvironment();
    };

    // What the store sells: its title and a price per locale, by the game's product id.
    struct Listing {
        std::string title;
        std::map<std::string, double> prices;
    };

    // The payment sheet that is open.
    struct Sheet {
        std::string productId;
        std::string title;
        std::string price;
    };

    static StandInStore* main;
    static engine::Event<const Sheet&> onSheetOpened;
    static engine::Event<> onSheetClosed;

    StandInStore();
    ~StandInStore() override;

    Settings settings;
    std::map<std::string, Listing> listings;
    // Locale -> ISO currency code.
    std::map<std::string, std::string> currencies;

    // Reads the store data (products with their prices, currencies and the "standIn" settings).
    // Damaged entries are logged and skipped.
    void LoadCatalogue(const nlohmann::json& doc);
    bool LoadCatalogueFile(const std::string& path);

    void OnDestroy() override;

    // PurchaseService
    void Initialize(PurchaseListener* listener, std::vector<ProductDefinition> products) override;
    void Shutdown() override;
    std::string StoreName() const override { return settings.store; }

    // PurchaseController
    const Product* WithID(const std::string& id) const override;
    std::vector<const Product*> All() const override;
    bool InitiatePurchase(const std::string& id) override;
    void ConfirmPendingPurchase(const Product& product) override;

    bool IsInitialized() const { return initialized; }
    // The locale prices come from: the setting, else the device's, matched against the price lists.
    std::string Locale() const;

    // The payment sheet: open while a purchase waits for the player.
    const Sheet* CurrentSheet() const { return sheet ? &*sheet : nullptr; }
    void ConfirmSheet();
    void CancelSheet();
    // A purchase is under way (sheet open or the answer not given yet).
    bool Busy() const { return sheet.has_value() || answering; }
    // Purchases answered Pending and not confirmed yet.
    size_t PendingCount() const { return pending.size(); }

  private:
    engine::Routine InitializeRoutine();
    engine::Routine AnswerRoutine(std::string productId);
    Product MakeProduct(const ProductDefinition& def, const std::string& locale) const;
    std::string MakeReceipt(const Product& product, const std::string& transaction);
    void CloseSheet();

    PurchaseListener* listener = nullptr;
    std::vector<ProductDefinition> definitions;
    std::vector<Product> products;
    std::optional<Sheet> sheet;
    bool initialized = false;
    bool answering = false;
    std::string key;
    // The last sound receipt, for handing over again.
    std::string lastReceipt;
    std::map<std::string, Product> pending;
};

}  // namespace Korvane
