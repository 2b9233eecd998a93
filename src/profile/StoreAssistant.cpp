/*
 * Keeps the catalogue, sells for coins and runs money purchases through the purchase service.
 * LoadScene must fill the catalogue before Start, which registers the products; the service
 * answers with a controller in OnInitialized, and only then can a product be bought. A money
 * purchase starts in OnPurchaseIAP, whose routine asks the service and waits on iapstatus. The
 * service's callbacks, ProcessPurchase and OnPurchaseFailed, set that status; ProcessPurchase also
 * checks the receipt and gives the goods before the routine resumes.
 */
#include "profile/StoreAssistant.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/FileRead.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/AchievementsAssistant.h"
#include "profile/PriceFormat.h"
#include "profile/ProfileAssistant.h"
#include "services/AudioAssistant.h"
#include "services/ReceiptKey.h"
#include "services/ReceiptLedger.h"
#include "services/ReceiptValidator.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

using nlohmann::json;

StoreAssistant* StoreAssistant::main = nullptr;
engine::Event<> StoreAssistant::onPricesUpdated;

namespace {
const engine::ResetHook clearStatics([] { StoreAssistant::onPricesUpdated.RemoveAllListeners(); });

UserProfile* Profile() {
    return ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
}

std::string PageLower() { return UIAssistant::main ? UIAssistant::main->CurrentPageLower() : std::string(); }

std::string LevelString() {
    if (const UserProfile* p = Profile()) return p->GetCurrentLevelString();
    return SessionHooks::CurrentLevelString();
}

void SetLoading(bool visible) {
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", visible, true);
}

}  // namespace

const std::vector<std::string>& StoreAssistant::Stores() {
    static const std::vector<std::string> stores = {"AppleAppStore", "AmazonApps", "GooglePlay"};
    return stores;
}

StoreAssistant::StoreAssistant() {
    // The first instance stays the main one; a later one does not replace it.
    if (!main) main = this;
}

StoreAssistant::~StoreAssistant() {
    if (main == this) main = nullptr;
}

// Replaces the whole catalogue, so pointers handed out earlier by GetItemByID and GetIAPByID are
// no longer valid after this call.
void StoreAssistant::LoadScene(const json& doc) {
    items.clear();
    iaps.clear();
    if (!doc.is_object()) {
        engine::Log::Error("store: the store data is not an object; nothing is sold");
        return;
    }
    if (auto it = doc.find("items"); it != doc.end() && it->is_array()) {
        for (const auto& e : *it) {
            ItemInfo info{engine::JsonText(e, "name"), engine::JsonText(e, "id")};
            if (!e.is_object() || info.id.empty()) {
                engine::Log::Error("store: an item without an id; skipped");
                continue;
            }
            items.push_back(std::move(info));
        }
    }
    if (auto it = doc.find("iaps"); it != doc.end() && it->is_array()) {
        for (const auto& e : *it) {
            IAP iap;
            iap.id = engine::JsonText(e, "id");
            iap.sku = engine::JsonText(e, "sku");
            iap.fbid = engine::JsonText(e, "fbid");
            if (!e.is_object() || iap.id.empty()) {
                engine::Log::Error("store: a product without an id; skipped");
                continue;
            }
            // Ids must be unique among products, since prices, purchases and lookups all go by id.
            if (GetIAPByID(iap.id)) {
                engine::Log::Error("store: product \"{}\" appears twice; the first is kept", iap.id);
                continue;
            }
            // A product without a sku of its own is known to the store by its id.
            if (iap.sku.empty()) iap.sku = iap.id;
            if (auto t = e.find("tier"); t != e.end()) {
                // A bad tier does not drop the product; the entry is logged and still joins the
                // list.
                if (t->is_number() && std::isfinite(t->get<double>()) && t->get<double>() >= 0.0)
                    iap.tier = t->get<float>();
                else
                    engine::Log::Error("store: the tier of \"{}\" is not a price; 0 kept", iap.id);
            }
            if (auto s = e.find("skus"); s != e.end() && s->is_object())
                for (const auto& [store, sku] : s->items())
                    if (sku.is_string()) iap.skus[store] = sku.get<std::string>();
            iaps.push_back(std::move(iap));
        }
    }
}

bool StoreAssistant::LoadSceneFile(const std::string& path) {
    std::string error;
    const auto text = engine::ReadFileCapped(path, engine::kMaxSceneFileBytes, error);
    json doc;
    if (text) doc = engine::ParseJson(*text);
    if (!text || doc.is_discarded()) {
        engine::Log::Error("store: cannot read {}; nothing is sold", path);
        // An empty document clears both lists, so a catalogue loaded earlier does not live on
        // after a failed read.
        LoadScene(json());
        return false;
    }
    LoadScene(doc);
    return true;
}

void StoreAssistant::SetService(PurchaseService* s, engine::Component* owner) {
    // The old service is shut down while it can still be reached. The controller came from it, so
    // it is dropped too, and InitializePurchasing has to run again to register the products with
    // the new service.
    if (PurchaseService* old = Service()) old->Shutdown();
    service = s;
    serviceOwner = owner;
    serviceOwned = owner != nullptr;
    controller = nullptr;
    initializing = false;
}

PurchaseService* StoreAssistant::Service() const {
    // The flag remembers that an owner was given. An empty owner then means the service was torn
    // down with it, while a service set without an owner is returned as it is.
    if (serviceOwned && !serviceOwner) return nullptr;
    return service;
}

void StoreAssistant::Start() { InitializePurchasing(); }

void StoreAssistant::OnDestroy() {
    if (PurchaseService* s = Service()) s->Shutdown();
    controller = nullptr;
    if (main == this) main = nullptr;
}

void StoreAssistant::InitializePurchasing() {
    // Products are registered once: not again while an answer is awaited or after a controller has
    // arrived. Without a service neither is set, so a later call can try again.
    if (controller || initializing) return;
    std::vector<ProductDefinition> defs;
    for (const IAP& iap : iaps) {
        ProductDefinition d{iap.id, ProductType::Consumable, {}};
        for (const std::string& store : Stores()) d.storeIds[store] = iap.SkuFor(store);
        defs.push_back(std::move(d));
    }
    // The validator and the ledger are made before the service starts, because AcceptReceipt
    // refuses every purchase without them.
    validator = std::make_unique<ReceiptValidator>(ReceiptKey::Load(), engine::Application::identifier());
    ledger = std::make_unique<ReceiptLedger>();
    if (!ledger->Sound() && ProfileAssistant::main)
        ProfileAssistant::main->Notify(ProfileAssistant::noticeUnreadable);
    PurchaseService* s = Service();
    if (!s) {
        engine::Log::Warning("store: no purchase service; money purchases fail");
        return;
    }
    // Set before the call, as the service may answer from inside Initialize; setting it afterwards
    // would undo the reset in OnInitialized and block later attempts.
    initializing = true;
    s->Initialize(this, std::move(defs));
}

std::vector<std::string> StoreAssistant::RequriedLocalizationKeys() const {
    std::vector<std::string> keys;
    for (const ItemInfo& i : items) {
        keys.push_back(i.localization_description());
        keys.push_back(i.localization_name());
    }
    return keys;
}

bool StoreAssistant::CanPurchase(int seedsCount) {
    const UserProfile* p = Profile();
    // A missing profile counts as no coins, so anything with a price above 0 opens the coin store.
    const int coins = p ? p->Item("coins") : 0;
    if (coins >= seedsCount) return true;
    if (UIAssistant::main) UIAssistant::main->StackPage("StoreCoin", true);
    return false;
}

// Serves both ways of paying: coin sales pass their price, and ProcessPurchase passes 0 once the
// receipt is accepted. The balance is not checked here.
void StoreAssistant::Purchase(int seedsCount, const std::string& goodId, const std::vector<Goods>& goods) {
    UserProfile* p = Profile();
    if (!p) {
        engine::Log::Error("store: no profile to buy \"{}\" for", goodId);
        return;
    }
    if (seedsCount < 0) {
        // A negative price would hand out coins: a fault of the store data.
        engine::Log::Error("store: \"{}\" costs {} coins; not sold", goodId, seedsCount);
        return;
    }
    (*p)["coins"] -= seedsCount;
    for (const Goods& g : goods) {
        // A bad entry is skipped alone; the rest of the bundle is still given.
        if (g.id.empty() || g.count < 0) {
            engine::Log::Error("store: bundle \"{}\" lists {} of \"{}\"; skipped", goodId, g.count, g.id);
            continue;
        }
        (*p)[g.id] += g.count;
    }
    // Saved once, after the coins and all goods have changed, so the price and what it bought go
    // into the same save.
    if (ProfileAssistant::main) ProfileAssistant::main->SaveUserInventory();
    ProfileAssistant::RefreshItemCounters();
    AudioAssistant::Shot("Buy");
    // A second pass with the same test as above, so the events name just the goods that were
    // given, and only after the save.
    for (const Goods& g : goods)
        if (!g.id.empty() && g.count >= 0)
            TrackingAssistant::LogEvent("c_item_get", PageLower(), LevelString(), g.id, g.count);
}

engine::Coroutine StoreAssistant::OnPurchaseIAP(const std::string& id, std::vector<Goods> goods,
                                                bool showprepage, std::function<void(bool)> callback) {
    // The status is one shared flag: a second purchase now would be paid out by the first's answer.
    if (purchaseRunning) {
        // The caller still gets its answer, from inside this call, and an empty handle to wait on.
        engine::Log::Warning("store: a purchase is running; \"{}\" is not started", id);
        if (callback) callback(false);
        return {};
    }
    return StartCoroutine(PurchaseIAPRoutine(id, std::move(goods), showprepage, std::move(callback)));
}

// The id and goods are taken by value because the routine goes on over many frames, after the
// caller's own variables may be gone.
engine::Routine StoreAssistant::PurchaseIAPRoutine(std::string id, std::vector<Goods> goods, bool showprepage,
                                                   std::function<void(bool)> callback) {
    purchaseRunning = true;
    SetLoading(true);
    // Reset before the service is asked: an answer may arrive while BuyProductID is still running,
    // and a later reset would wipe it and leave the wait below without an end.
    iapstatus = IAPStatus::WAITFORRESULT;
    const IAP* iap = GetIAPByID(id);
    if (!iap) {
        engine::Log::Error("store: no product \"{}\"", id);
        SetLoading(false);
        purchaseRunning = false;
        if (callback) callback(false);
        co_return;
    }
    // Also set before asking, since ProcessPurchase leaves any product pending whose id does not
    // match this one.
    purchasingId = id;
    purchasingGoods = goods;
    const Product* product = BuyProductID(id);
    // Copied into a string before the wait, because iap points into the catalogue, which LoadScene
    // can clear in the meantime.
    const std::string storeId = product ? product->storeSpecificId : iap->sku;
    // No answer will come for a purchase that did not start, so the status is set here and the
    // wait ends at once.
    if (!product) iapstatus = IAPStatus::FAIL;
    co_await engine::While([this] { return iapstatus == IAPStatus::WAITFORRESULT; });
    // From here on a late receipt is left pending and a late failure no longer touches the status.
    purchasingId.clear();
    purchasingGoods.clear();

    // The goods were given when the receipt was accepted.
    const bool success = iapstatus == IAPStatus::SUCCESS;
    if (success) {
        if (AchievementsAssistant::main) AchievementsAssistant::main->RegisterEvent(id, 1);
        // Going back to the previous page has to wait until no page animation runs. The goods are
        // already saved by now, so this delay cannot cost the player anything.
        co_await engine::Until([] { return CPanel::uiAnimation == 0; });
        TrackingAssistant::LogTransaction(storeId, id);
        if (showprepage && UIAssistant::main) UIAssistant::main->ShowPreviousPage();
    }
    SetLoading(false);
    // Cleared before the callback, so the callback may start the next purchase itself.
    purchaseRunning = false;
    if (callback) callback(success);
}

// Each reason for not starting is logged on its own, and null tells the routine to fail the
// purchase without waiting. The product returned belongs to the controller.
const Product* StoreAssistant::BuyProductID(const std::string& id) {
    if (!controller) {
        engine::Log::Warning("store: the purchase service is not ready; \"{}\" cannot be bought", id);
        return nullptr;
    }
    const Product* p = controller->WithID(id);
    if (!p || !p->availableToPurchase) {
        engine::Log::Warning("store: \"{}\" is not for sale", id);
        return nullptr;
    }
    if (!controller->InitiatePurchase(id)) {
        engine::Log::Warning("store: the purchase of \"{}\" did not start", id);
        return nullptr;
    }
    return p;
}

std::string StoreAssistant::GetLocalizationPrice(const std::string& goodId) const {
    // A price reported by the store wins over the dollar tier, which is shown until UpdatePrices
    // has stored one.
    if (auto it = marketItemPrices.find(goodId); it != marketItemPrices.end())
        return localcurrency + " " + FormatPrice(it->second, DeviceDigitStyle());
    if (const IAP* iap = GetIAPByID(goodId)) return "USD " + FormatPrice(iap->tier, DeviceDigitStyle());
    return "N/A";
}

void StoreAssistant::UpdatePrices() {
    if (!controller) return;
    for (const IAP& iap : iaps) {
        const Product* p = controller->WithID(iap.id);
        if (!p) continue;
        const double price = p->metadata.localizedPrice;
        // Without a price of its own the product keeps showing its dollar tier.
        if (!std::isfinite(price) || price <= 0.0 || p->metadata.isoCurrencyCode.empty()) continue;
        // One currency is kept for the whole store; each product with a usable price sets it
        // again, so the last one counts.
        localcurrency = p->metadata.isoCurrencyCode;
        marketItemPrices[iap.id] = price;
    }
    // Raised once after the whole pass, so listeners see all the new prices together.
    onPricesUpdated.Invoke();
}

const ItemInfo* StoreAssistant::GetItemByID(const std::string& id) const {
    for (const ItemInfo& i : items)
        if (i.id == id) return &i;
    return nullptr;
}

const IAP* StoreAssistant::GetIAPByID(const std::string& id) const {
    for (const IAP& i : iaps)
        if (i.id == id) return &i;
    return nullptr;
}

void StoreAssistant::OnInitialized(PurchaseController* c) {
    initializing = false;
    // The controller must be set before UpdatePrices, which returns at once without one.
    controller = c;
    UpdatePrices();
}

void StoreAssistant::OnInitializeFailed(InitializationFailureReason reason) {
    // Cleared so that InitializePurchasing can be called again after a failure.
    initializing = false;
    engine::Log::Warning("store: the purchase service did not start ({}); money purchases fail",
                         static_cast<int>(reason));
}

// Runs the checks from the outside in: the validator must accept the receipt, one of its entries
// must name this product and this store, and the ledger must be readable and not know the
// transaction yet. The first matching entry decides; the ones after it are not looked at.
bool StoreAssistant::AcceptReceipt(const Product& product) {
    const std::string& id = product.definition.id;
    if (!validator || !ledger) {
        engine::Log::Error("store: no receipt validator; \"{}\" is refused", id);
        return false;
    }
    const auto result = validator->Validate(product.receipt);
    if (!result.valid) {
        engine::Log::Warning("store: the receipt of \"{}\" is refused: {}", id, result.error);
        return false;
    }
    const std::string store = Service() ? Service()->StoreName() : std::string();
    for (const PurchaseReceipt& r : result.receipts) {
        // Compared with the store's own product id, not the catalogue id, as the two can differ by
        // store.
        if (r.productID != product.storeSpecificId || r.store != store) continue;
        if (!ledger->Sound()) {
            engine::Log::Error("store: the receipt of \"{}\" is refused: {}", id, ledger->Problem());
            return false;
        }
        // This both asks and spends: Record notes the transaction and fails if it has paid out
        // before. It has to stay the last check, since a refusal after it would use up the receipt
        // without giving the goods.
        if (!ledger->Record(r.store, r.transactionID)) {
            engine::Log::Warning("store: the receipt of \"{}\" has paid out before; refused", id);
            return false;
        }
        return true;
    }
    engine::Log::Warning("store: the receipt handed over with \"{}\" is for another product; refused", id);
    return false;
}

PurchaseProcessingResult StoreAssistant::ProcessPurchase(const Product& product) {
    if (purchasingId.empty() || product.definition.id != purchasingId) {
        // Not the purchase being waited for (one left over from an earlier run): nothing here
        // knows its goods, so the store keeps it for later.
        engine::Log::Warning("store: a purchase of \"{}\" arrived unasked; left pending",
                             product.definition.id);
        return PurchaseProcessingResult::Pending;
    }
    // The receipt is spent and the goods are given and saved in one step, so no frame lies between
    // the two in which a crash would lose what was paid for.
    const bool accepted = AcceptReceipt(product);
    // The price is 0 because money has already paid. The goods come from purchasingGoods, which
    // the routine filled before asking and clears only after it sees the new status.
    if (accepted) Purchase(0, "", purchasingGoods);
    iapstatus = accepted ? IAPStatus::SUCCESS : IAPStatus::FAIL;
    // A refused receipt is also answered with Complete; the waiting routine learns the difference
    // from iapstatus alone.
    return PurchaseProcessingResult::Complete;
}

void StoreAssistant::OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) {
    engine::Log::Info("store: the purchase of \"{}\" failed ({})",
                      product ? product->definition.id : std::string("?"), PurchaseFailureName(reason));
    // Without a running purchase nothing waits on the status, so the failure is only logged.
    if (!purchasingId.empty()) iapstatus = IAPStatus::FAIL;
}

}  // namespace Korvane
