// The stand-in store behaves like a platform store: it starts late, prices by locale, opens a
// payment sheet per purchase and answers with signed receipts; its settings make it fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "services/ReceiptKey.h"
#include "services/ReceiptValidator.h"
#include "services/StandInStore.h"
#include "support/TestJson.h"

using namespace Korvane;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The active locale is de_DE, so the German prices count, and not_here has none there. de_AT has a
// currency but no prices, which the locale test relies on. The tests step time around the two
// delays, so changing 0.5 or 1.0 means changing the Step calls too.
const json kCatalogue = Korvane::test::Json(R"({
  "iaps": [
    {"id": "coins_small", "title": "Handful of coins", "prices": {"en_US": 0.99, "de_DE": 1.09, "ko_KR": 1200}},
    {"id": "coins_big", "title": "Chest of coins", "prices": {"en_US": 1999.5, "de_DE": 2199.99, "ko_KR": 2500000}},
    {"id": "not_here", "prices": {"ko_KR": 100}}
  ],
  "currencies": {"en_US": "USD", "de_DE": "EUR", "de_AT": "EUR", "ko_KR": "KRW"},
  "standIn": {"store": "GooglePlay", "locale": "de_DE", "initDelay": 0.5, "purchaseDelay": 1.0}
})");

// A record of the callbacks, kept apart from the listener so that a test can check what did not
// arrive as well as what did. The controller stays null until OnInitialized and is not owned here.
struct Heard {
    int initialized = 0;
    std::vector<InitializationFailureReason> initFailures;
    std::vector<Product> processed;
    std::vector<std::pair<std::string, PurchaseFailureReason>> failures;
    PurchaseController* controller = nullptr;
};

class Listener : public PurchaseListener {
  public:
    explicit Listener(Heard& h) : heard(h) {}
    // Complete finishes a purchase at once, while Pending leaves it counted by the store until
    // ConfirmPendingPurchase.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    void OnInitialized(PurchaseController* c) override {
        ++heard.initialized;
        heard.controller = c;
    }
    void OnInitializeFailed(InitializationFailureReason r) override { heard.initFailures.push_back(r); }
    PurchaseProcessingResult ProcessPurchase(const Product& p) override {
        heard.processed.push_back(p);
        return answer;
    }
    void OnPurchaseFailed(const Product* p, PurchaseFailureReason r) override {
        // The product pointer may be null, so it is checked before its id is read, and the reason
        // is recorded either way.
        heard.failures.emplace_back(p ? p->definition.id : "", r);
    }
    Heard& heard;
};

std::vector<ProductDefinition> Definitions() {
    // With GooglePlay set, coins_small must turn up under its own store id, zf.coins.small.
    // coins_big names no store ids and falls back to its definition id.
    return {{"coins_small",
             ProductType::Consumable,
             {{"GooglePlay", "zf.coins.small"}, {"AppleAppStore", "ios.small"}}},
            {"coins_big", ProductType::Consumable, {}},
            {"not_here", ProductType::Consumable, {}},
            {"unlisted", ProductType::Consumable, {}}};
}

class StandInStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory,
        // and the removal clears what an earlier process with the same id left behind.
        dir = fs::temp_directory_path() / ("zf_standin_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        ::unsetenv(ReceiptKey::kEnvironment);
        store = engine::GameObject::Create("StandInStore")->AddComponent<StandInStore>();
        store->LoadCatalogue(kCatalogue);
    }
    void TearDown() override {
        // Tests replace Platform::internetReachable, which the whole process shares, so it has to
        // be put back before the next test.
        engine::Platform::ResetDefaults();
        engine::Application::SetPersistentDataPath("");
        std::error_code ec;
        // With an error_code, remove_all reports failure without throwing, so a directory that
        // can't be deleted doesn't break the teardown.
        fs::remove_all(dir, ec);
    }
    void Step(float seconds) {
        // Turns seconds into whole frames of 1/60 s. The added 0.5 rounds to the nearest frame, so
        // float error can't drop one: 0.6 s gives 36.5, cut to 36 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world.Step(1.f / 60.f);
    }
    void Start() {
        store->Initialize(&listener, Definitions());
        // 0.6 s passes the 0.5 s start delay. The count must then be exactly 1, so this helper
        // suits a test whose store has not started before.
        Step(0.6f);
        ASSERT_EQ(heard.initialized, 1);
    }
    // Opens the sheet, confirms it and waits for the answer.
    void Buy(const std::string& id) {
        ASSERT_TRUE(store->InitiatePurchase(id));
        store->ConfirmSheet();
        // 1.1 s passes the purchase delay of 1.0 s, so on return the answer is in and the next
        // purchase can begin.
        Step(1.1f);
    }
    ReceiptValidator Validator() const {
        return ReceiptValidator(ReceiptKey::Load(), engine::Application::identifier());
    }

    fs::path dir;
    engine::World world;
    StandInStore* store = nullptr;
    Heard heard;
    // Declared after heard because it keeps a reference to it: members are destroyed in reverse
    // order, so heard outlives the listener.
    Listener listener{heard};
};

}  // namespace

TEST_F(StandInStoreTest, StartsAfterItsDelayWithLocalPrices) {
    store->Initialize(&listener, Definitions());
    // 0.4 s falls short of the 0.5 s delay; the further 0.2 s brings the total to 0.6 s and past
    // it.
    Step(0.4f);
    EXPECT_EQ(heard.initialized, 0);
    Step(0.2f);
    ASSERT_EQ(heard.initialized, 1);
    const Product* small = heard.controller->WithID("coins_small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->storeSpecificId, "zf.coins.small");
    EXPECT_TRUE(small->availableToPurchase);
    EXPECT_DOUBLE_EQ(small->metadata.localizedPrice, 1.09);
    EXPECT_EQ(small->metadata.isoCurrencyCode, "EUR");
    // German format puts a comma before the cents and dots between thousands, so 2199.99 in the
    // next check becomes 2.199,99.
    EXPECT_EQ(small->metadata.localizedPriceString, "EUR 1,09");
    EXPECT_EQ(heard.controller->WithID("coins_big")->metadata.localizedPriceString, "EUR 2.199,99");
    EXPECT_EQ(heard.controller->WithID("coins_big")->storeSpecificId, "coins_big");
    // Not priced for this locale, or not listed at all: known, but not for sale.
    EXPECT_FALSE(heard.controller->WithID("not_here")->availableToPurchase);
    EXPECT_FALSE(heard.controller->WithID("unlisted")->availableToPurchase);
    EXPECT_EQ(heard.controller->WithID("nothing"), nullptr);
    EXPECT_EQ(heard.controller->All().size(), 4u);
}

TEST_F(StandInStoreTest, LocaleFallsBackByLanguageThenToUnitedStates) {
    // de_AT is accepted although it appears only among the currencies. de_CH is not listed but
    // shares its language with de_AT and de_DE, and de_AT is the expected pick. Nothing is listed
    // for French, so fr_FR ends at en_US.
    struct Case {
        const char* setting;
        const char* locale;
    } cases[] = {{"ko_KR", "ko_KR"}, {"de_AT", "de_AT"}, {"de_CH", "de_AT"}, {"fr_FR", "en_US"}};
    for (const auto& c : cases) {
        store->settings.locale = c.setting;
        EXPECT_EQ(store->Locale(), c.locale) << c.setting;
    }
}

TEST_F(StandInStoreTest, FailsToStartWhenSetAndWaitsForNetwork) {
    store->settings.failInitialize = true;
    store->Initialize(&listener, Definitions());
    Step(1.f);
    EXPECT_EQ(heard.initialized, 0);
    ASSERT_EQ(heard.initFailures.size(), 1u);
    EXPECT_FALSE(store->IsInitialized());
    EXPECT_FALSE(store->InitiatePurchase("coins_small"));

    store->settings.failInitialize = false;
    engine::Platform::internetReachable = [] { return false; };
    // A failed start is not final: the same store can be initialised again.
    store->Initialize(&listener, Definitions());
    Step(3.f);
    EXPECT_EQ(heard.initialized, 0);
    engine::Platform::internetReachable = [] { return true; };
    // Six frames are enough once the network is back, so the 0.5 s delay, long past by now, is not
    // waited out a second time.
    Step(0.1f);
    EXPECT_EQ(heard.initialized, 1);
}

TEST_F(StandInStoreTest, ConfirmedSheetAnswersWithAReceiptThatValidates) {
    Start();
    std::vector<std::string> sheets;
    int closed = 0;
    StandInStore::onSheetOpened.AddListener(
        [&](const StandInStore::Sheet& s) { sheets.push_back(s.title + " " + s.price); });
    StandInStore::onSheetClosed.AddListener([&] { ++closed; });

    ASSERT_TRUE(store->InitiatePurchase("coins_small"));
    EXPECT_EQ(sheets, (std::vector<std::string>{"Handful of coins EUR 1,09"}));
    // One purchase at a time.
    EXPECT_FALSE(store->InitiatePurchase("coins_big"));
    // The purchase delay does not run while the sheet is open, or 5 s would have brought an
    // answer.
    Step(5.f);
    EXPECT_TRUE(heard.processed.empty());  // the sheet waits for the player
    store->ConfirmSheet();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(store->Busy());
    Step(0.9f);
    EXPECT_TRUE(heard.processed.empty());
    Step(0.2f);
    ASSERT_EQ(heard.processed.size(), 1u);
    EXPECT_FALSE(store->Busy());
    // Copied, because the later Buy adds to the vector and may move its elements, which would
    // leave a reference dangling.
    const Product p = heard.processed[0];
    EXPECT_EQ(p.definition.id, "coins_small");
    const auto r = Validator().Validate(p.receipt);
    ASSERT_TRUE(r.valid) << r.error;
    EXPECT_EQ(r.receipts[0].productID, "zf.coins.small");
    EXPECT_EQ(r.receipts[0].transactionID, p.transactionID);

    // Each purchase is its own transaction.
    Buy("coins_small");
    ASSERT_EQ(heard.processed.size(), 2u);
    EXPECT_NE(heard.processed[1].transactionID, p.transactionID);
}

TEST_F(StandInStoreTest, CancelDeclineAndOfflineAnswerWithFailure) {
    Start();
    ASSERT_TRUE(store->InitiatePurchase("coins_small"));
    // Cancelling frees the store without any time passing, or the following Buy could not open its
    // sheet.
    store->CancelSheet();
    store->settings.failPurchases = true;
    Buy("coins_big");
    store->settings.failPurchases = false;
    ASSERT_TRUE(store->InitiatePurchase("coins_small"));
    store->ConfirmSheet();
    // The network goes away after the player has confirmed, so reachability still counts while the
    // answer is on its way.
    engine::Platform::internetReachable = [] { return false; };
    Step(1.1f);
    EXPECT_TRUE(heard.processed.empty());
    using R = PurchaseFailureReason;
    EXPECT_EQ(heard.failures,
              (std::vector<std::pair<std::string, R>>{{"coins_small", R::UserCancelled},
                                                      {"coins_big", R::PaymentDeclined},
                                                      {"coins_small", R::PurchasingUnavailable}}));
}

TEST_F(StandInStoreTest, PurchasesThatCannotStart) {
    EXPECT_FALSE(store->InitiatePurchase("coins_small"));  // not started
    Start();
    store->settings.unavailable = {"coins_big"};
    store->Initialize(&listener, Definitions());
    Step(0.6f);
    // Four different reasons: coins_big is set unavailable, not_here has no German price, unlisted
    // is not in the catalogue and nothing is not among the definitions.
    for (const char* id : {"coins_big", "not_here", "unlisted", "nothing"})
        EXPECT_FALSE(store->InitiatePurchase(id)) << id;
    EXPECT_EQ(store->CurrentSheet(), nullptr);
    // A refusal is told by the return value alone; the listener hears of purchases that fail after
    // their sheet has opened.
    EXPECT_TRUE(heard.failures.empty());
}

TEST_F(StandInStoreTest, ReceiptFaultsAreWhatTheySay) {
    Start();
    Buy("coins_small");
    const std::string firstTransaction =
        Validator().Validate(heard.processed.back().receipt).receipts[0].transactionID;

    store->settings.receiptFault = StandInStore::ReceiptFault::Forged;
    Buy("coins_small");
    // The purchase itself still reaches ProcessPurchase; the forgery shows up only when the
    // receipt is validated.
    EXPECT_FALSE(Validator().Validate(heard.processed.back().receipt).valid);

    store->settings.receiptFault = StandInStore::ReceiptFault::OtherProduct;
    Buy("coins_small");
    auto other = Validator().Validate(heard.processed.back().receipt);
    ASSERT_TRUE(other.valid);
    // This receipt validates, so a caller has to compare the product id with what was bought.
    EXPECT_NE(other.receipts[0].productID, "zf.coins.small");

    store->settings.receiptFault = StandInStore::ReceiptFault::Replay;
    Buy("coins_small");
    auto replay = Validator().Validate(heard.processed.back().receipt);
    ASSERT_TRUE(replay.valid);
    EXPECT_EQ(replay.receipts[0].productID, "zf.coins.small");
    // The replay repeats the first transaction although two other purchases came between, so
    // telling it apart takes a memory of past transaction ids.
    EXPECT_EQ(replay.receipts[0].transactionID, firstTransaction);
}

TEST_F(StandInStoreTest, PendingPurchasesWaitForConfirmation) {
    Start();
    listener.answer = PurchaseProcessingResult::Pending;
    Buy("coins_small");
    EXPECT_EQ(store->PendingCount(), 1u);
    store->ConfirmPendingPurchase(heard.processed.back());
    EXPECT_EQ(store->PendingCount(), 0u);
}

TEST_F(StandInStoreTest, ShutdownSilencesTheListener) {
    Start();
    ASSERT_TRUE(store->InitiatePurchase("coins_small"));
    store->ConfirmSheet();
    store->Shutdown();
    // Twice the purchase delay, so the purchase confirmed before Shutdown would have been answered
    // by now.
    Step(2.f);
    EXPECT_TRUE(heard.processed.empty());
    EXPECT_TRUE(heard.failures.empty());
    EXPECT_FALSE(store->IsInitialized());
}

TEST(StandInStoreSettingsTest, BadSettingsKeepTheirDefaults) {
    // Must exist before FromJson runs, since the warnings checked at the end are logged during
    // parsing.
    engine::LogCapture log;
    const auto s = StandInStore::Settings::FromJson(Korvane::test::Json(
        R"({"store": 3, "failInitialize": "yes", "initDelay": -1, "purchaseDelay": 1e9, "receipt": "sometimes",
            "failPurchases": true, "unavailable": ["a", 2]})"));
    EXPECT_EQ(s.store, "GooglePlay");
    EXPECT_FALSE(s.failInitialize);
    EXPECT_FLOAT_EQ(s.initDelay, 0.3f);
    EXPECT_FLOAT_EQ(s.purchaseDelay, 0.5f);
    EXPECT_EQ(s.receiptFault, StandInStore::ReceiptFault::None);
    EXPECT_TRUE(s.failPurchases);
    // A list is filtered by element: the number is dropped and the text beside it stays.
    EXPECT_EQ(s.unavailable, std::vector<std::string>{"a"});
    for (const char* key : {"store", "failInitialize", "initDelay", "purchaseDelay", "receipt"})
        EXPECT_TRUE(log.Contains(key)) << key;
}
