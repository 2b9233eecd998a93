// Price labels: the store's currency and price in the device's digits, at most two decimals with
// trailing zeros dropped; the dollar tier before the store reports; "N/A" for unknown products.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "profile/PriceFormat.h"
#include "profile/StoreAssistant.h"
#include "support/TestJson.h"

using namespace Korvane;
using engine::SystemLanguage;

// Checks price text at two levels: FormatPrice called directly with a digit style, then
// GetLocalizationPrice on a StoreAssistant loaded from inline JSON. The label test reads the
// loaded tiers first, then hands a controller to OnInitialized and reads the same ids again. The
// device language is global state in Application, so that test sets it before reading labels and
// clears it at the end. The last test looks at what LoadScene keeps of incomplete or repeated
// entries.
TEST(StorePriceTest, DigitsFollowTheDeviceLanguage) {
    const std::string nbsp = "\xC2\xA0";
    struct Case {
        SystemLanguage language;
        double value;
        std::string text;
    } cases[] = {
        {SystemLanguage::English, 1234.5, "1,234.5"},
        {SystemLanguage::English, 0.99, "0.99"},
        {SystemLanguage::English, 12.0, "12"},
        {SystemLanguage::English, 0.995, "1"},
        {SystemLanguage::English, 2.005, "2.01"},
        {SystemLanguage::English, 9999999.999, "10,000,000"},
        {SystemLanguage::English, 1200, "1,200"},
        {SystemLanguage::English, 999.996, "1,000"},
        {SystemLanguage::German, 1234.5, "1.234,5"},
        {SystemLanguage::German, 2199.99, "2.199,99"},
        {SystemLanguage::French, 1234.5, "1" + nbsp + "234,5"},
        {SystemLanguage::Korean, 2500000, "2,500,000"},
        {SystemLanguage::English, 0.0, "0"},
        {SystemLanguage::English, 0.004, "0"},
    };
    // Rounding comes before grouping and trimming: 999.996 becomes 1000.00 and so gains a
    // separator, while 0.004 becomes 0.00 and shrinks to "0". As a double 2.005 lies slightly
    // below its written value, yet "2.01" is expected, so rounding the raw binary value would fail
    // here.
    for (const auto& c : cases) EXPECT_EQ(FormatPrice(c.value, DigitStyleFor(c.language)), c.text) << c.value;
    // NaN and infinity have no digits to print; both must come out as "0".
    EXPECT_EQ(FormatPrice(std::numeric_limits<double>::quiet_NaN(), DigitStyle{}), "0");
    EXPECT_EQ(FormatPrice(std::numeric_limits<double>::infinity(), DigitStyle{}), "0");
    EXPECT_EQ(DigitStyleForLocale("de_DE.UTF-8").decimal, ",");
}

namespace {
// A controller that reports whatever prices the test gives it.
class PricedStore : public PurchaseController {
  public:
    // WithID and All return pointers into this vector, so an Add after that could move the
    // products and leave those pointers dangling. The test adds everything before OnInitialized.
    std::vector<Product> products;
    const Product* WithID(const std::string& id) const override {
        for (const auto& p : products)
            if (p.definition.id == id) return &p;
        return nullptr;
    }
    std::vector<const Product*> All() const override {
        std::vector<const Product*> out;
        for (const auto& p : products) out.push_back(&p);
        return out;
    }
    bool InitiatePurchase(const std::string&) override { return false; }
    void ConfirmPendingPurchase(const Product&) override {}
    void Add(const std::string& id, double price, const std::string& code) {
        Product p;
        p.definition.id = id;
        p.metadata.localizedPrice = price;
        p.metadata.isoCurrencyCode = code;
        p.availableToPurchase = true;
        products.push_back(p);
    }
};
}  // namespace

TEST(StorePriceTest, LabelsUseTheStorePriceElseTheTierElseNothing) {
    engine::World world;
    auto* store = engine::GameObject::Create("StoreAssistant")->AddComponent<StoreAssistant>();
    store->LoadScene(Korvane::test::Json(R"({"iaps": [
        {"id": "pack", "sku": "a", "tier": 1999.5},
        {"id": "free", "sku": "b", "tier": 0.99},
        {"id": "broken", "sku": "c", "tier": 4.99}]})"));
    engine::Application::SetSystemLanguage(SystemLanguage::German);
    // No controller has reported yet, so the label is the tier 1999.5 in USD, though already with
    // German separators.
    EXPECT_EQ(store->GetLocalizationPrice("pack"), "USD 1.999,5");
    EXPECT_EQ(store->GetLocalizationPrice("nothing"), "N/A");

    PricedStore priced;
    priced.Add("pack", 1234.5, "EUR");
    priced.Add("broken", std::numeric_limits<double>::quiet_NaN(), "EUR");
    priced.Add("free", 0.0, "");
    // From here "pack" has a real price, "broken" has NaN, and "free" has zero with no currency
    // code.
    store->OnInitialized(&priced);
    // The last product added has an empty code, which must not end up as the store's currency.
    EXPECT_EQ(store->localcurrency, "EUR");
    EXPECT_EQ(store->GetLocalizationPrice("pack"), "EUR 1.234,5");
    // No usable price from the store: the tier stays.
    EXPECT_EQ(store->GetLocalizationPrice("broken"), "USD 4,99");
    EXPECT_EQ(store->GetLocalizationPrice("free"), "USD 0,99");
    engine::Application::SetSystemLanguage(SystemLanguage::English);
    // Only the language changed, with no second OnInitialized, so the digits must follow the
    // language at the time of the call.
    EXPECT_EQ(store->GetLocalizationPrice("pack"), "EUR 1,234.5");
    engine::Application::ClearSystemLanguage();
}

TEST(StorePriceTest, DamagedProductEntriesAreSkipped) {
    engine::World world;
    auto* store = engine::GameObject::Create("StoreAssistant")->AddComponent<StoreAssistant>();
    store->LoadScene(Korvane::test::Json(R"({"items": [{"name": "no id"}, {"id": "coins", "name": "Coins"}],
        "iaps": [{"sku": "x"}, {"id": "a", "tier": "cheap"}, {"id": "a", "tier": 2}, {"id": "b", "skus": {"AppleAppStore": "ios.b"}}]})"));
    ASSERT_EQ(store->items.size(), 1u);
    // Two of the four entries remain: the one without an id is dropped, and so is the second "a".
    ASSERT_EQ(store->iaps.size(), 2u);
    EXPECT_EQ(store->iaps[0].tier, 0.f);  // the first "a", its bad tier kept at 0
    EXPECT_EQ(store->iaps[1].sku, "b");   // no store id: the product id
    EXPECT_EQ(store->iaps[1].SkuFor("AppleAppStore"), "ios.b");
    // A store without its own entry in "skus" falls back to the general sku, here the product id.
    EXPECT_EQ(store->iaps[1].SkuFor("GooglePlay"), "b");
}
