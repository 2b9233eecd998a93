#pragma once
// What the game needs from an in-app purchase service: consumable products with an id per store,
// initialisation with a listener, availability and local prices, starting a purchase, and its
// answers (process or failed). The stand-in store implements it today; a platform module can take
// its place without the game noticing.
#include <map>
#include <string>
#include <vector>

namespace Korvane {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    // The game's product id.
    std::string id;
    ProductType type = ProductType::Consumable;
    // Store name ("GooglePlay", "AppleAppStore", "AmazonApps") -> that store's product id.
    std::map<std::string, std::string> storeIds;

    // The store's product id, or the game's id when the store has none of its own.
    std::string StoreId(const std::string& store) const;
};

struct ProductMetadata {
    // In the currency below; 0 when the store has not priced the product.
    double localizedPrice = 0.0;
    // ISO 4217 ("USD", "EUR", "KRW").
    std::string isoCurrencyCode;
    std::string localizedTitle;
    std::string localizedPriceString;
};

struct Product {
    ProductDefinition definition;
    std::string storeSpecificId;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    // Set on the product handed to ProcessPurchase: the store's signed proof of the purchase.
    std::string receipt;
    std::string transactionID;

    bool hasReceipt() const { return !receipt.empty(); }
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
const char* PurchaseFailureName(PurchaseFailureReason r);

// Complete: the game has granted the purchase, the store may consume it. Pending: ask again later.
enum class PurchaseProcessingResult { Complete, Pending };

// What an initialised service offers the game.
class PurchaseController {
  public:
    virtual ~PurchaseController() = default;
    // Null for an unknown id (the game's id).
    virtual const Product* WithID(const std::string& id) const = 0;
    virtual std::vector<const Product*> All() const = 0;
    // Starts buying; false when the purchase cannot start (the listener then hears nothing).
    virtual bool InitiatePurchase(const std::string& id) = 0;
    // For a purchase that ProcessPurchase answered with Pending.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

class PurchaseListener {
  public:
    virtual ~PurchaseListener() = default;
    virtual void OnInitialized(PurchaseController* controller) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    // product may be null when the store cannot say which one failed.
    virtual void OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
  public:
    virtual ~PurchaseService() = default;
    // Answers later through the listener, which must outlive the service or call Shutdown first.
    virtual void Initialize(PurchaseListener* listener, std::vector<ProductDefinition> products) = 0;
    // The listener hears nothing more.
    virtual void Shutdown() = 0;
    // The store this service talks to ("GooglePlay" ...).
    virtual std::string StoreName() const = 0;
};

}  // namespace Korvane
