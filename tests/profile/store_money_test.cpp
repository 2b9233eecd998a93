// Buying with money through the stand-in store on the real scene: the payment sheet, a purchase
// that pays only after a validated receipt, and every way a purchase can fail granting nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "profile/AchievementsAssistant.h"
#include "profile/FrellStorePurchaserIAP.h"
#include "profile/ProfileAssistant.h"
#include "profile/StoreAssistant.h"
#include "services/PaymentSheet.h"
#include "services/ReceiptKey.h"
#include "services/ReceiptValidator.h"
#include "services/StandInStore.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;
using Status = StoreAssistant::IAPStatus;

namespace {

// Works on the full scene with a payment service the test can steer through its settings. The
// assistants are looked up again at each call, which keeps the helpers valid when a test restarts
// the scene in its middle.
class StoreMoney : public GameTest {
  protected:
    StoreMoney() { FullScene(); }
    UserProfile& profile() const { return *ProfileAssistant::main->local_profile; }
    StoreAssistant& store() const { return *StoreAssistant::main; }
    StandInStore& service() const { return *StandInStore::main; }
    UIAssistant& ui() const { return *UIAssistant::main; }
    bool Loading() const { return ui().GetPanelVisible("LoadingSimple"); }

    bool StepUntil(const std::function<bool()>& pred, double seconds = 5.0) {
        const double end = engine::Time::unscaledTime + seconds;
        while (engine::Time::unscaledTime < end && !pred()) Step();
        return pred();
    }
    // Lets the store start (with the settings the test chose) and shows the coin store.
    void Start() {
        // These delays replace whatever the test had set, so a test that needs its own initDelay,
        // or a service that fails to start, must not call Start. Its failed ASSERTs end this
        // helper and not the test.
        service().settings.initDelay = 0.2f;
        service().settings.purchaseDelay = 0.5f;
        ASSERT_TRUE(StepUntil([this] { return store().IsInitialized(); }));
        ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
        ui().ShowPage("Field");
        ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
        // The coin store is stacked on Field so that a finished purchase has a page to return to.
        ui().StackPage("StoreCoin", true);
        ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
    }
    // Matches the name of the pack's game object, inactive ones included, and gives nullptr when
    // there is none.
    FrellStorePurchaserIAP* Pack(const std::string& product) const {
        for (auto* p :
             ui().FindPanel("StoreCoin")->gameObject->GetComponentsInChildren<FrellStorePurchaserIAP>(true))
            if (p->gameObject->name == product) return p;
        return nullptr;
    }
    // Starts buying and returns what the callback said, once it has said it.
    std::optional<bool> Buy(const std::string& id, int coins, bool confirm = true) {
        std::optional<bool> result;
        store().OnPurchaseIAP(id, {{"coins", coins}}, false, [&result](bool ok) { result = ok; });
        // A purchase can be refused before a sheet opens, so the answer is given only if there is
        // one. The 10 steps leave the sheet open for a moment first.
        if (service().CurrentSheet()) {
            Step(10);
            confirm ? service().ConfirmSheet() : service().CancelSheet();
        }
        StepUntil([&] { return result.has_value(); });
        return result;
    }
};

}  // namespace

// Goes through the real buttons of the page and the sheet. The balance must end at 40 + 550 = 590,
// as paying with money takes no coins, and the bonus of 50 shown on the label is not added a
// second time.
TEST_F(StoreMoney, ACoinPackBoughtThroughTheSheetAddsItsCoinsAndTakesNone) {
    Start();
    profile()["coins"] = 40;
    FrellStorePurchaserIAP* pack = Pack("bronzepack");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->price->text, "USD 4.99");
    EXPECT_EQ(pack->txtbonusCoins->text, "(bonus 50)");

    pack->purchaseButton->onClick.Invoke();
    EXPECT_TRUE(Loading());
    // Status and loading panel are checked before any step, so both must be set within the click
    // itself.
    EXPECT_EQ(store().iapstatus, Status::WAITFORRESULT);
    Step(2);
    // The sheet in the window names the product and its price.
    auto* sheet = engine::World::Current()->Find("Game")->GetComponentInChildren<PaymentSheet>(true);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsOpen());
    EXPECT_EQ(sheet->title->text, "Pouch of coins");
    EXPECT_EQ(sheet->price->text, "USD 4.99");
    Step(120);  // the player takes their time: nothing is granted meanwhile
    EXPECT_EQ(profile().Item("coins"), 40);
    EXPECT_TRUE(Loading());

    sheet->confirm->onClick.Invoke();
    EXPECT_FALSE(sheet->IsOpen());
    // The loading panel closing marks the end of the purchase, so the results are read after it.
    // Before that the confirmed payment still has its 0.5 s delay to run.
    ASSERT_TRUE(StepUntil([this] { return !Loading(); }));
    EXPECT_EQ(store().iapstatus, Status::SUCCESS);
    EXPECT_EQ(profile().Item("coins"), 40 + 550);
    ASSERT_EQ(TrackingAssistant::RecordedTransactions().size(), 1u);
    EXPECT_EQ(TrackingAssistant::RecordedTransactions()[0].productId, "bronzepack");
    // The transaction records both names of the product: the game's own id and the longer one the
    // store uses.
    EXPECT_EQ(TrackingAssistant::RecordedTransactions()[0].product, "com.korvane.zentrafoil.coins550");
    // The pack's own achievement counts the purchase; the others do not.
    EXPECT_EQ(AchievementsAssistant::main->GetCurrentCount("bronzepack"), 1);
    EXPECT_EQ(AchievementsAssistant::main->GetCurrentCount("silverpack"), 0);
    // Back to the page the coin store was opened over.
    EXPECT_EQ(ui().CurrentPage, "Field");
}

// Runs each way of failing against the same expectations: the callback says false, the 7 coins
// stay, the loading panel is gone and no purchase is left running. A leftover purchase would make
// the next case fail for the wrong reason.
TEST_F(StoreMoney, FailedCancelledAndBadPurchasesGrantNothing) {
    struct Case {
        const char* what;
        std::function<void(StandInStore&)> set;
        // Rows that leave out the last two members buy silverpack and confirm the sheet.
        std::string product = "silverpack";
        bool confirm = true;
    } cases[] = {
        {"cancelled on the sheet", [](StandInStore&) {}, "silverpack", false},
        {"payment declined", [](StandInStore& s) { s.settings.failPurchases = true; }},
        {"forged receipt",
         [](StandInStore& s) { s.settings.receiptFault = StandInStore::ReceiptFault::Forged; }},
        {"receipt for another product",
         [](StandInStore& s) { s.settings.receiptFault = StandInStore::ReceiptFault::OtherProduct; }},
        {"no network at the store", [](StandInStore&) { engine::Application::SetInternetReachable(false); }},
        {"unknown product", [](StandInStore&) {}, "coins_galaxy"},
    };
    Start();
    for (const auto& c : cases) {
        // Starts each case from default settings, so the fault of the row before does not carry
        // over. The row's own change comes last and so has the final word.
        service().settings = StandInStore::Settings{};
        service().settings.purchaseDelay = 0.5f;
        c.set(service());
        profile()["coins"] = 7;
        const auto result = Buy(c.product, 1200, c.confirm);
        // Reachability belongs to the whole application. It is switched back before the checks,
        // because a failing ASSERT would leave the test with the network still off for the tests
        // that follow.
        engine::Application::SetInternetReachable(true);
        ASSERT_TRUE(result.has_value()) << c.what;
        EXPECT_FALSE(*result) << c.what;
        EXPECT_NE(store().iapstatus, Status::SUCCESS) << c.what;
        EXPECT_EQ(profile().Item("coins"), 7) << c.what;
        EXPECT_FALSE(Loading()) << c.what;
        EXPECT_FALSE(store().PurchaseRunning()) << c.what;
    }
    EXPECT_TRUE(TrackingAssistant::RecordedTransactions().empty());
}

// Covers two repeats: the service handing over an old receipt within one run, and the same receipt
// coming back after a restart, when just what was stored can give it away.
TEST_F(StoreMoney, AReceiptHandedOverAgainIsRefusedAlsoAfterARestart) {
    Start();
    profile()["coins"] = 0;
    // Comparing with a filled optional fails for a refusal as well as for no answer at all.
    ASSERT_EQ(Buy("smallpack", 100), std::optional<bool>(true));
    EXPECT_EQ(profile().Item("coins"), 100);
    // The store hands over the receipt of the purchase before.
    service().settings.receiptFault = StandInStore::ReceiptFault::Replay;
    EXPECT_EQ(Buy("smallpack", 100), std::optional<bool>(false));
    EXPECT_EQ(profile().Item("coins"), 100);

    // A receipt that paid out in one run pays nothing in the next.
    const std::string receipt = ReceiptValidator::Sign(
        ReceiptKey::Load(), "GooglePlay", {"GooglePlay", "com.korvane.zentrafoil.coins100", "T-run", 1},
        engine::Application::identifier());
    // Opens a purchase first, since ProcessPurchase pays out only while one is running, then hands
    // in the receipt directly instead of confirming the sheet. The product is copied, so the
    // service's own entry keeps its receipt. The sheet left open is cancelled at the end.
    auto payWith = [this, &receipt] {
        store().OnPurchaseIAP("smallpack", {{"coins", 100}}, false);
        Product p = *service().WithID("smallpack");
        p.receipt = receipt;
        store().ProcessPurchase(p);
        StepUntil([this] { return !store().PurchaseRunning(); });
        service().CancelSheet();
    };
    payWith();
    EXPECT_EQ(profile().Item("coins"), 200);
    // Tears down and sets up by hand inside the test. The framework's own TearDown at the end then
    // matches this second SetUp.
    TearDown();
    SetUp();  // same data folder: a restart
    Start();
    // The 200 coins come from the saved profile: 100 bought through the sheet and 100 paid by the
    // first payWith. A second payout would make them 300.
    const int coins = profile().Item("coins");
    EXPECT_EQ(coins, 200);
    payWith();
    EXPECT_EQ(store().iapstatus, Status::FAIL);
    EXPECT_EQ(profile().Item("coins"), coins);
}

// Calls ProcessPurchase directly with receipts made by the test. The return value and the status
// say different things: Complete tells the store the purchase is dealt with, even when the receipt
// was refused and the status is FAIL.
TEST_F(StoreMoney, ProcessPurchaseChecksTheReceiptAgainstTheProductAndTheLedger) {
    Start();
    const std::string key = ReceiptKey::Load();
    const std::string app = engine::Application::identifier();
    Product p = *service().WithID("goldpack");
    auto signedFor = [&](const std::string& product, const std::string& transaction,
                         const std::string& storeName = "GooglePlay") {
        return ReceiptValidator::Sign(key, storeName, {storeName, product, transaction, 1}, app);
    };
    // Nothing is being bought: a purchase that turns up is left with the store.
    p.receipt = signedFor(p.storeSpecificId, "T-early");
    EXPECT_EQ(store().ProcessPurchase(p), PurchaseProcessingResult::Pending);

    struct Case {
        const char* what;
        std::string receipt;
        Status status;
    } cases[] = {
        {"sound", signedFor(p.storeSpecificId, "T-1"), Status::SUCCESS},
        {"same transaction again", signedFor(p.storeSpecificId, "T-1"), Status::FAIL},
        {"another product", signedFor("com.korvane.zentrafoil.coins100", "T-2"), Status::FAIL},
        {"another store", signedFor(p.storeSpecificId, "T-3", "AppleAppStore"), Status::FAIL},
        {"another key",
         ReceiptValidator::Sign("0123456789abcdef0123456789abcdef", "GooglePlay",
                                {"GooglePlay", p.storeSpecificId, "T-4", 1}, app),
         Status::FAIL},
        {"no receipt", "", Status::FAIL},
    };
    for (const auto& c : cases) {
        store().OnPurchaseIAP("goldpack", {{"coins", 2600}}, false);
        ASSERT_NE(service().CurrentSheet(), nullptr) << c.what;
        p.receipt = c.receipt;
        const int coins = profile().Item("coins");
        EXPECT_EQ(store().ProcessPurchase(p), PurchaseProcessingResult::Complete) << c.what;
        // Status and coins are read right after the call with no step between, so the payout must
        // not wait for a later frame.
        EXPECT_EQ(store().iapstatus, c.status) << c.what;
        // Paid in the same step that spent the receipt, not a frame later.
        EXPECT_EQ(profile().Item("coins") - coins, c.status == Status::SUCCESS ? 2600 : 0) << c.what;
        service().CancelSheet();  // the stand-in's own answer comes too late to matter
        // The next row can start only when this purchase has ended, because a second one is
        // refused while the first is running.
        ASSERT_TRUE(StepUntil([this] { return !store().PurchaseRunning(); })) << c.what;
    }
}

// Does without Start, which would wait for an initialization that does not come. The 30 steps last
// 0.5 s, well past the 0.1 s delay, so the failure has already happened when the purchase is
// tried.
TEST_F(StoreMoney, AServiceThatNeverStartsFailsEveryPurchase) {
    service().settings.failInitialize = true;
    service().settings.initDelay = 0.1f;
    Step(30);
    EXPECT_FALSE(store().IsInitialized());
    profile()["coins"] = 0;
    std::optional<bool> result;
    store().OnPurchaseIAP("smallpack", {{"coins", 100}}, true, [&result](bool ok) { result = ok; });
    Step(2);
    EXPECT_EQ(result, std::optional<bool>(false));
    EXPECT_EQ(profile().Item("coins"), 0);
    EXPECT_FALSE(Loading());
    // Prices stay the dollar tiers; an unknown product has none.
    EXPECT_EQ(store().GetLocalizationPrice("smallpack"), "USD 0.99");
    EXPECT_EQ(store().GetLocalizationPrice("coins_galaxy"), "N/A");
}

TEST_F(StoreMoney, OnePurchaseAtATime) {
    Start();
    profile()["coins"] = 0;
    std::optional<bool> first, second;
    store().OnPurchaseIAP("smallpack", {{"coins", 100}}, false, [&first](bool ok) { first = ok; });
    store().OnPurchaseIAP("silverpack", {{"coins", 1200}}, false, [&second](bool ok) { second = ok; });
    // The refusal arrives within the call, before any step, and leaves the first purchase and its
    // sheet untouched. Confirming then pays 100 coins and not 1300.
    EXPECT_EQ(second, std::optional<bool>(false));
    service().ConfirmSheet();
    ASSERT_TRUE(StepUntil([&] { return first.has_value(); }));
    EXPECT_TRUE(*first);
    EXPECT_EQ(profile().Item("coins"), 100);
}

TEST_F(StoreMoney, LocalPricesArriveOnTheOpenPage) {
    service().settings.locale = "de_DE";
    // Start would cut this to 0.2 s. Two seconds leave time to open the page and read the price
    // shown before the store is ready, which the ASSERT_FALSE below makes sure of.
    service().settings.initDelay = 2.f;
    engine::Application::SetSystemLanguage(engine::SystemLanguage::German);
    ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
    ui().ShowPage("StoreCoin");
    ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
    FrellStorePurchaserIAP* pack = Pack("diamondpack");
    ASSERT_NE(pack, nullptr);
    ASSERT_FALSE(store().IsInitialized());
    // The dollar tier in the device's digits until the store reports its prices.
    EXPECT_EQ(pack->price->text, "USD 49,99");
    ASSERT_TRUE(StepUntil([this] { return store().IsInitialized(); }));
    EXPECT_EQ(store().localcurrency, "EUR");
    // The page was neither closed nor shown again, so the label must have been updated in place
    // when the store became ready.
    EXPECT_EQ(pack->price->text, "EUR 54,99");
    // The language is set for the whole application and would otherwise stay German for later
    // tests.
    engine::Application::ClearSystemLanguage();
}
