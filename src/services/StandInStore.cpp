/*
 * Sells products from a JSON catalogue through an on-screen sheet and answers a PurchaseListener
 * as a platform store would. LoadCatalogue fills listings, currencies and settings; Initialize
 * then builds the products for one locale and reports to the listener. A purchase goes from
 * InitiatePurchase to an open sheet, then to CancelSheet or ConfirmSheet, and after a delay
 * AnswerRoutine hands over a signed receipt or a failure. Shutdown ends all of this at any stage,
 * and Initialize calls it first. The catalogue has to be loaded before Initialize, because the
 * products are built from it.
 */
#include "services/StandInStore.h"

#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "profile/PriceFormat.h"
#include "services/LocalizationAssistant.h"
#include "services/ReceiptKey.h"

namespace Korvane {

using nlohmann::json;

StandInStore* StandInStore::main = nullptr;
engine::Event<const StandInStore::Sheet&> StandInStore::onSheetOpened;
engine::Event<> StandInStore::onSheetClosed;

namespace {
// The two events are static and outlive any one store, so their listeners are dropped here;
// whoever wants them again must subscribe after the reset.
const engine::ResetHook clearStatics([] {
    StandInStore::onSheetOpened.RemoveAllListeners();
    StandInStore::onSheetClosed.RemoveAllListeners();
});

constexpr const char* kDefaultLocale = "en_US";

// Gives two digits per byte, high half first: the byte 0xAF becomes "af". When the random source
// fails the result is empty rather than predictable digits.
std::string RandomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) return {};
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// "en_US" gives "en"; a locale without an underscore comes back whole.
std::string Language(const std::string& locale) { return locale.substr(0, locale.find('_')); }

// Takes the first variable that names a real locale and cuts off encoding and modifier:
// "de_DE.UTF-8" becomes "de_DE". "C.UTF-8" is cut to "C", which names no country, so the search
// goes on to the next variable.
std::string DeviceLocale() {
    for (const char* var : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        s = s.substr(0, s.find_first_of(".@"));
        if (s == "C" || s == "POSIX" || s.empty()) continue;
        return s;
    }
    return kDefaultLocale;
}

// An unknown name gives no value instead of None, so the callers can report it and keep the
// setting they had.
std::optional<StandInStore::ReceiptFault> FaultByName(const std::string& s) {
    using F = StandInStore::ReceiptFault;
    if (s == "none") return F::None;
    if (s == "forged") return F::Forged;
    if (s == "other") return F::OtherProduct;
    if (s == "replay") return F::Replay;
    return std::nullopt;
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(engine::Platform::now().time_since_epoch())
        .count();
}

}  // namespace

StandInStore::Settings StandInStore::Settings::FromJson(const json& j) {
    Settings s;
    if (!j.is_object()) {
        if (!j.is_null()) engine::Log::Error("store: the stand-in settings are not an object; defaults kept");
        return s;
    }
    auto bad = [](const char* key) {
        engine::Log::Error("store: stand-in setting \"{}\" is not valid; default kept", key);
    };
    if (auto it = j.find("store"); it != j.end()) {
        if (it->is_string() && !it->get<std::string>().empty())
            s.store = it->get<std::string>();
        else
            bad("store");
    }
    if (auto it = j.find("locale"); it != j.end()) {
        if (it->is_string())
            s.locale = it->get<std::string>();
        else
            bad("locale");
    }
    if (!engine::ReadJsonFlag(j, "failInitialize", s.failInitialize)) bad("failInitialize");
    if (!engine::ReadJsonFlag(j, "failPurchases", s.failPurchases)) bad("failPurchases");
    if (!engine::ReadJsonNumber(j, "initDelay", 0.0, 600.0, s.initDelay)) bad("initDelay");
    if (!engine::ReadJsonNumber(j, "purchaseDelay", 0.0, 600.0, s.purchaseDelay)) bad("purchaseDelay");
    if (auto it = j.find("receipt"); it != j.end()) {
        auto f = it->is_string() ? FaultByName(it->get<std::string>()) : std::nullopt;
        if (f)
            s.receiptFault = *f;
        else
            bad("receipt");
    }
    // Entries that are not strings are passed over without a message; only a value that is no
    // array is reported.
    if (auto it = j.find("unavailable"); it != j.end()) {
        if (it->is_array()) {
            for (const auto& e : *it)
                if (e.is_string()) s.unavailable.push_back(e.get<std::string>());
        } else {
            bad("unavailable");
        }
    }
    return s;
}

// Has to run after LoadCatalogue, which replaces the whole settings object and would wipe out
// these overrides.
void StandInStore::Settings::ApplyEnvironment() {
    auto env = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v || !*v) return std::nullopt;
        return std::string(v);
    };
    if (auto v = env("ZF_STORE_FAIL_INIT")) failInitialize = *v != "0";
    if (auto v = env("ZF_STORE_FAIL_PURCHASE")) failPurchases = *v != "0";
    if (auto v = env("ZF_STORE_LOCALE")) locale = *v;
    // One variable sets both delays. The whole text must be a number from 0 to 600; anything else
    // leaves both as they were.
    if (auto v = env("ZF_STORE_DELAY")) {
        char* end = nullptr;
        const double d = std::strtod(v->c_str(), &end);
        if (end && *end == '\0' && d >= 0.0 && d <= 600.0)
            initDelay = purchaseDelay = static_cast<float>(d);
        else
            engine::Log::Error("store: ZF_STORE_DELAY is not a number of seconds; ignored");
    }
    if (auto v = env("ZF_STORE_RECEIPT")) {
        if (auto f = FaultByName(*v))
            receiptFault = *f;
        else
            engine::Log::Error("store: ZF_STORE_RECEIPT is not none, forged, other or replay; ignored");
    }
}

StandInStore::StandInStore() {
    // Only the first store alive becomes main, and the destructor clears it only if it still
    // points to that store.
    if (!main) main = this;
}

StandInStore::~StandInStore() {
    if (main == this) main = nullptr;
}

void StandInStore::OnDestroy() { Shutdown(); }

// Replaces the previous catalogue instead of adding to it. Bad entries are logged and skipped one
// by one, so a single mistake does not empty the store. If two products share an id, the later one
// wins.
void StandInStore::LoadCatalogue(const json& doc) {
    listings.clear();
    currencies.clear();
    if (!doc.is_object()) {
        engine::Log::Error("store: the store data is not an object; the stand-in store sells nothing");
        return;
    }
    if (auto it = doc.find("iaps"); it != doc.end() && it->is_array()) {
        for (const auto& e : *it) {
            // The iterator is fetched only from an object and is otherwise the end iterator, so
            // the test below can refuse every malformed shape in one place.
            const auto id = e.is_object() ? e.find("id") : e.end();
            if (!e.is_object() || id == e.end() || !id->is_string() || id->get<std::string>().empty()) {
                engine::Log::Error("store: a product without an id; skipped");
                continue;
            }
            Listing l;
            if (auto t = e.find("title"); t != e.end() && t->is_string()) l.title = t->get<std::string>();
            if (auto p = e.find("prices"); p != e.end() && p->is_object()) {
                for (const auto& [loc, price] : p->items()) {
                    // A product that loses a price here is still listed, but MakeProduct will not
                    // offer it in that locale.
                    if (!price.is_number() || !std::isfinite(price.get<double>()) ||
                        price.get<double>() <= 0.0) {
                        engine::Log::Error("store: price of \"{}\" in {} is not a positive number; skipped",
                                           id->get<std::string>(), loc);
                        continue;
                    }
                    l.prices[loc] = price.get<double>();
                }
            }
            listings[id->get<std::string>()] = std::move(l);
        }
    }
    if (auto it = doc.find("currencies"); it != doc.end() && it->is_object()) {
        for (const auto& [loc, code] : it->items()) {
            if (code.is_string() && code.get<std::string>().size() == 3)
                currencies[loc] = code.get<std::string>();
            else
                engine::Log::Error("store: currency of {} is not a three-letter code; skipped", loc);
        }
    }
    settings = Settings::FromJson(doc.contains("standIn") ? doc.at("standIn") : json());
}

bool StandInStore::LoadCatalogueFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("store: cannot read {}; the stand-in store sells nothing", path);
        // Loading a null document empties the catalogue, so products from an earlier file do not
        // stay on sale after a failed read.
        LoadCatalogue(json());
        return false;
    }
    const json doc = engine::ParseJson(in);
    if (doc.is_discarded()) {
        engine::Log::Error("store: {} is not valid JSON; the stand-in store sells nothing", path);
        LoadCatalogue(json());
        return false;
    }
    LoadCatalogue(doc);
    return true;
}

// Tries the wanted locale, then another country of the same language, then the default. If only
// "en_US" has a currency, "en_GB" ends up there.
std::string StandInStore::Locale() const {
    const std::string wanted = settings.locale.empty() ? DeviceLocale() : settings.locale;
    // A locale counts as known if it has a currency or if at least one product has a price in it.
    auto known = [this](const std::string& loc) {
        if (currencies.count(loc)) return true;
        for (const auto& [id, l] : listings)
            if (l.prices.count(loc)) return true;
        return false;
    };
    if (known(wanted)) return wanted;
    // Same language, another country: the first such price list.
    for (const auto& [loc, code] : currencies)
        if (Language(loc) == Language(wanted)) return loc;
    return kDefaultLocale;
}

// Fills the product step by step and returns early when something is lacking. A definition outside
// the catalogue keeps only its ids, and one without a price or currency for the locale also gets a
// title, but neither is marked available here.
Product StandInStore::MakeProduct(const ProductDefinition& def, const std::string& locale) const {
    Product p;
    p.definition = def;
    p.storeSpecificId = def.StoreId(settings.store);
    auto l = listings.find(def.id);
    if (l == listings.end()) return p;
    p.metadata.localizedTitle = l->second.title.empty() ? def.id : l->second.title;
    auto price = l->second.prices.find(locale);
    auto currency = currencies.find(locale);
    if (price == l->second.prices.end() || currency == currencies.end()) return p;  // not sold here
    p.metadata.localizedPrice = price->second;
    p.metadata.isoCurrencyCode = currency->second;
    p.metadata.localizedPriceString =
        currency->second + " " + FormatPrice(price->second, DigitStyleForLocale(locale));
    // Reached only with both price and currency found, so a product on sale has a price to show.
    // The settings can still withhold it by id.
    p.availableToPurchase = std::find(settings.unavailable.begin(), settings.unavailable.end(), def.id) ==
                            settings.unavailable.end();
    return p;
}

void StandInStore::Initialize(PurchaseListener* l, std::vector<ProductDefinition> defs) {
    // Comes before the assignments because Shutdown clears the listener; it also stops a start
    // still under way, so two never run side by side.
    Shutdown();
    listener = l;
    definitions = std::move(defs);
    StartCoroutine(InitializeRoutine());
}

engine::Routine StandInStore::InitializeRoutine() {
    // The failure setting is looked at only after the delay and once there is network, so a forced
    // failure also stays silent while offline.
    co_await engine::RealSeconds(settings.initDelay);
    // The store cannot be reached without network: it keeps trying quietly, as platform stores do.
    co_await engine::Until([] { return engine::Platform::internetReachable(); });
    if (!listener) co_return;
    if (settings.failInitialize) {
        engine::Log::Info("store: the stand-in store is set to fail its start");
        listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        co_return;
    }
    key = ReceiptKey::Load();
    const std::string locale = Locale();
    products.clear();
    for (const auto& d : definitions) products.push_back(MakeProduct(d, locale));
    const bool any =
        std::any_of(products.begin(), products.end(), [](const Product& p) { return p.availableToPurchase; });
    // One product on sale is enough to start. With none, initialized stays false and
    // InitiatePurchase refuses everything.
    if (!any) {
        listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        co_return;
    }
    // Set before the listener is told, so that it may start a purchase from inside OnInitialized.
    initialized = true;
    listener->OnInitialized(this);
}

void StandInStore::Shutdown() {
    // Stopping the coroutines first keeps a waiting start or answer from waking up to cleared
    // state. A purchase still being answered ends without a word to the listener.
    StopAllCoroutines();
    const bool hadSheet = sheet.has_value();
    sheet.reset();
    answering = false;
    listener = nullptr;
    initialized = false;
    products.clear();
    pending.clear();
    // Raised last, so a handler that looks at the store finds it already shut down.
    if (hadSheet) onSheetClosed.Invoke();
}

// The pointer leads into the store's own list and is good only until Shutdown or the next start
// clears it; keep the id instead.
const Product* StandInStore::WithID(const std::string& id) const {
    for (const auto& p : products)
        if (p.definition.id == id) return &p;
    return nullptr;
}

std::vector<const Product*> StandInStore::All() const {
    std::vector<const Product*> out;
    for (const auto& p : products) out.push_back(&p);
    return out;
}

// A false result means no sheet was opened and the listener will hear nothing. True says only that
// the sheet is up; the outcome comes later through the listener.
bool StandInStore::InitiatePurchase(const std::string& id) {
    const Product* p = WithID(id);
    if (!initialized || !listener || !p || !p->availableToPurchase || Busy()) return false;
    // The stand-in's titles are phrase keys: the sheet speaks the game's language, as a store's would.
    sheet =
        Sheet{id, LocalizationAssistant::Get(p->metadata.localizedTitle), p->metadata.localizedPriceString};
    onSheetOpened.Invoke(*sheet);
    return true;
}

void StandInStore::CloseSheet() {
    if (!sheet) return;
    sheet.reset();
    onSheetClosed.Invoke();
}

void StandInStore::CancelSheet() {
    if (!sheet) return;
    // Copied because CloseSheet destroys the sheet it comes from. The listener is tested after
    // closing, since a handler of onSheetClosed may have shut the store down.
    const std::string id = sheet->productId;
    CloseSheet();
    if (listener) listener->OnPurchaseFailed(WithID(id), PurchaseFailureReason::UserCancelled);
}

void StandInStore::ConfirmSheet() {
    if (!sheet) return;
    const std::string id = sheet->productId;
    CloseSheet();
    // Marks the time between the closed sheet and the answer, when there is no sheet to show that
    // a purchase is under way.
    answering = true;
    StartCoroutine(AnswerRoutine(id));
}

// Builds a signed receipt, or one spoiled in the way the settings ask for, so the game's checks
// can be tried. Only the None and Replay cases write lastReceipt, and Shutdown leaves it alone.
std::string StandInStore::MakeReceipt(const Product& product, const std::string& transaction) {
    const std::string app = engine::Application::identifier();
    PurchaseReceipt r{settings.store, product.storeSpecificId, transaction, NowMs()};
    switch (settings.receiptFault) {
        case ReceiptFault::None:
            return lastReceipt = ReceiptValidator::Sign(key, settings.store, r, app);
        case ReceiptFault::Forged:
            // Looks right, but signed with a key the game does not hold.
            return ReceiptValidator::Sign(RandomHex(32), settings.store, r, app);
        case ReceiptFault::OtherProduct:
            // Takes the first product with a different store id, so the signature is right but the
            // receipt names something else. If no other product exists, the suffix makes the id
            // differ.
            for (const auto& other : products)
                if (other.storeSpecificId != product.storeSpecificId) {
                    r.productID = other.storeSpecificId;
                    break;
                }
            if (r.productID == product.storeSpecificId) r.productID += ".other";
            return ReceiptValidator::Sign(key, settings.store, r, app);
        case ReceiptFault::Replay:
            // With nothing to repeat yet, the first purchase gets a fresh receipt. Later ones get
            // that same text again, carrying the old transaction id.
            if (lastReceipt.empty()) lastReceipt = ReceiptValidator::Sign(key, settings.store, r, app);
            return lastReceipt;
    }
    return {};
}

// The id is taken by value because the coroutine outlives the call in ConfirmSheet; a reference
// would dangle after the delay.
engine::Routine StandInStore::AnswerRoutine(std::string productId) {
    co_await engine::RealSeconds(settings.purchaseDelay);
    // Cleared before the first exit, so no branch below leaves the store marked as answering.
    answering = false;
    const Product* found = WithID(productId);
    if (!listener || !found) co_return;
    // Tested again after the delay, as the network may have gone since the sheet opened; this
    // reason comes before the forced decline.
    if (!engine::Platform::internetReachable()) {
        listener->OnPurchaseFailed(found, PurchaseFailureReason::PurchasingUnavailable);
        co_return;
    }
    if (settings.failPurchases) {
        listener->OnPurchaseFailed(found, PurchaseFailureReason::PaymentDeclined);
        co_return;
    }
    // Works on a copy, so the listed product does not take on the transaction and receipt of one
    // purchase.
    Product bought = *found;
    bought.transactionID = "ZF." + RandomHex(12);
    bought.receipt = MakeReceipt(bought, bought.transactionID);
    if (bought.receipt.empty()) {
        // No key, no receipt: nothing the game could check, so the purchase does not go through.
        listener->OnPurchaseFailed(found, PurchaseFailureReason::Unknown);
        co_return;
    }
    // Only a purchase the listener wants to finish later is kept, under its transaction id, until
    // ConfirmPendingPurchase removes it.
    if (listener->ProcessPurchase(bought) == PurchaseProcessingResult::Pending)
        pending[bought.transactionID] = bought;
}

// A transaction that is not pending is simply ignored.
void StandInStore::ConfirmPendingPurchase(const Product& product) { pending.erase(product.transactionID); }

}  // namespace Korvane
