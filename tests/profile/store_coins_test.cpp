// Buying with coins on the game's own store pages: the balance check, what a bundle takes and
// gives, the coin store opening instead, and the counters, masks and booster tabs around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "profile/BoosterShopButton.h"
#include "profile/FrellStorePurchaser.h"
#include "profile/ItemCounter.h"
#include "profile/ItemMask.h"
#include "profile/KorvanePrefs.h"
#include "profile/ProfileAssistant.h"
#include "profile/StoreAssistant.h"
#include "profile/UserProfileUtils.h"
#include "services/AudioAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

// Runs on the full scene, and reaches the assistants through their main pointers at each call
// instead of caching them.
class StoreCoins : public GameTest {
  protected:
    StoreCoins() { FullScene(); }
    void SetUp() override {
        GameTest::SetUp();
        Step(2);
        Settle();
    }
    UserProfile& profile() const { return *ProfileAssistant::main->local_profile; }
    StoreAssistant& store() const { return *StoreAssistant::main; }
    UIAssistant& ui() const { return *UIAssistant::main; }
    // The limit is in unscaled time, so it does not depend on the game's time scale. pred can run
    // twice in a row, in the loop and in the return, so it must not have side effects.
    bool StepUntil(const std::function<bool()>& pred, double seconds = 5.0) {
        const double end = engine::Time::unscaledTime + seconds;
        while (engine::Time::unscaledTime < end && !pred()) Step();
        return pred();
    }
    // Shows a page and lets its panels finish their clips.
    void Open(const std::string& page, bool stacked = false) {
        // A page change may still be playing when the test gets here, so Open waits both before
        // and after its own. An ASSERT that fails in this helper leaves the helper but not the
        // calling test, which carries on with the failure recorded.
        ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
        stacked ? ui().StackPage(page, true) : ui().ShowPage(page);
        ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
        ASSERT_EQ(ui().CurrentPage, page);
    }
    // Bundles on the booster store, in page order.
    std::vector<FrellStorePurchaser*> Bundles() const {
        // Passing true includes inactive children, so bundles hidden by a booster tab or on a
        // closed page are found as well. The tab test needs this to tell shown bundles from hidden
        // ones.
        engine::GameObject* panel = ui().FindPanel("StoreBooster")->gameObject;
        return panel->GetComponentsInChildren<FrellStorePurchaser>(true);
    }
    // Finds the first pack that holds exactly this count of a single good. Packs with several
    // goods are passed over even when their goodId matches, and nullptr means there is no such
    // pack.
    FrellStorePurchaser* Bundle(const std::string& goodId, int count) const {
        for (FrellStorePurchaser* b : Bundles())
            if (b->goodId == goodId && b->goods.size() == 1 && b->goods[0].count == count) return b;
        return nullptr;
    }
    std::vector<TrackingAssistant::Event> Events(const std::string& name) const {
        std::vector<TrackingAssistant::Event> out;
        for (const auto& e : TrackingAssistant::Recorded())
            if (e.name == name) out.push_back(e);
        return out;
    }
    // Calls the click handlers directly, without a pointer event or a look at interactable. A
    // handler must therefore refuse by itself when its button is locked.
    static void Click(engine::Button* b) {
        ASSERT_NE(b, nullptr);
        b->onClick.Invoke();
    }
};

}  // namespace

// Tries both sides of the limit: with 120 coins a price of 120 passes and 121 does not. The check
// itself must take nothing, so the balance is still 120 afterwards, and a price of 0 passes with
// no coins at all.
TEST_F(StoreCoins, CanPurchaseComparesTheBalanceAndOpensTheCoinStoreWhenShort) {
    Open("Field");
    profile()["coins"] = 0;
    EXPECT_TRUE(store().CanPurchase(0));
    EXPECT_EQ(ui().CurrentPage, "Field");

    profile()["coins"] = 120;
    EXPECT_TRUE(store().CanPurchase(120));
    EXPECT_EQ(ui().CurrentPage, "Field");
    EXPECT_FALSE(store().CanPurchase(121));
    EXPECT_EQ(ui().CurrentPage, "StoreCoin");
    EXPECT_EQ(profile().Item("coins"), 120);
    // Closing it leads back to where the player was.
    ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }));
    ui().ShowPreviousPage();
    EXPECT_EQ(ui().CurrentPage, "Field");
}

// Follows one purchase from the button to the saved profile. Starting with 1 spoon and buying 3
// must give 4, which tells adding apart from overwriting. The price comes from the bundle, so the
// test survives a price change as long as the pack costs at most 500 coins.
TEST_F(StoreCoins, ABoosterBundleTakesItsCoinsGivesItsItemsAndIsKept) {
    Open("Field");
    Open("StoreBooster", true);
    profile()["coins"] = 500;
    profile()["spoon"] = 1;
    // Starting the scene may have recorded events and sounds already. They are cleared so that
    // what is found below belongs to this click, and the count of exactly one event holds.
    TrackingAssistant::ClearRecorded();
    AudioAssistant::ClearPlayedEffects();
    FrellStorePurchaser* three = Bundle("spoon", 3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->price->text, std::to_string(three->seedsCount));
    Click(three->bntPurchase.get());

    EXPECT_EQ(profile().Item("coins"), 500 - three->seedsCount);
    EXPECT_EQ(profile().Item("spoon"), 4);
    const auto played = AudioAssistant::PlayedEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), "Buy"), played.end());
    const auto got = Events("c_item_get");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].options, (std::vector<std::string>{"storebooster", "level_0001", "spoon", "3"}));
    // Back on the page below, and the purchase survives a restart.
    EXPECT_EQ(ui().CurrentPage, "Field");
    // Reads the profile back from storage instead of the one in memory, which would show the new
    // amounts even if nothing had been saved.
    auto stored = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_EQ(stored->Item("spoon"), 4);
    EXPECT_EQ(stored->Item("coins"), 500 - three->seedsCount);
}

// The refusal is checked on four sides: coins, item, page and tracking. The test relies on a
// single finger costing more than 10 coins.
TEST_F(StoreCoins, ShortOfCoinsTheBundleOpensTheCoinStoreAndTakesNothing) {
    Open("Field");
    Open("StoreBooster", true);
    profile()["coins"] = 10;
    profile()["finger"] = 0;
    FrellStorePurchaser* one = Bundle("finger", 1);
    ASSERT_NE(one, nullptr);
    Click(one->bntPurchase.get());
    EXPECT_EQ(profile().Item("coins"), 10);
    EXPECT_EQ(profile().Item("finger"), 0);
    EXPECT_EQ(ui().CurrentPage, "StoreCoin");
    EXPECT_TRUE(Events("c_item_get").empty());
}

// Calls Purchase directly with made-up prices, so it does not depend on the store data: 1000 - 600
// leaves 400, and three goods give three events. The amounts are compared with plain counts, so
// the items must start at zero in a new profile.
TEST_F(StoreCoins, PurchaseGivesEveryGoodAndRefusesANegativePrice) {
    profile()["coins"] = 1000;
    store().Purchase(600, "move", {{"move", 2}, {"bombs", 2}, {"rainbow", 1}});
    EXPECT_EQ(profile().Item("coins"), 400);
    EXPECT_EQ(profile().Item("move"), 2);
    EXPECT_EQ(profile().Item("bombs"), 2);
    EXPECT_EQ(profile().Item("rainbow"), 1);
    EXPECT_EQ(Events("c_item_get").size(), 3u);

    // Damaged store data must not hand out coins or take items.
    store().Purchase(-100, "spoon", {{"spoon", 1}});
    // Without the refusals the first call would raise the coins to 500, and this one would push
    // the spoons down by 5. Both amounts must stay as they were.
    store().Purchase(0, "spoon", {{"spoon", -5}});
    EXPECT_EQ(profile().Item("coins"), 400);
    EXPECT_EQ(profile().Item("spoon"), 0);
}

// The count of 22 is repeated in the booster tab test, so adding or removing a bundle in the store
// data means changing both.
TEST_F(StoreCoins, EveryBundleOfTheDataIsOnThePageWithItsPrice) {
    ASSERT_EQ(Bundles().size(), 22u);
    for (FrellStorePurchaser* b : Bundles()) {
        EXPECT_GT(b->seedsCount, 0) << b->goodId;
        EXPECT_FALSE(b->goods.empty()) << b->goodId;
        EXPECT_NE(b->bntPurchase.get(), nullptr) << b->goodId;
    }
    // Bigger packs are never dearer per item than single ones.
    for (const char* id :
         {"spoon", "shaker", "finger", "cross", "hand", "bombs", "rainbow", "ladybird", "move", "life"}) {
        FrellStorePurchaser* one = Bundle(id, 1);
        ASSERT_NE(one, nullptr) << id;
        for (FrellStorePurchaser* b : Bundles()) {
            // Compares each larger single-good pack with as many single ones: three spoons must
            // cost less than three times one spoon. The comparison is strict, so an equal price
            // fails too, and mixed packs are left out because they have no single price per item.
            if (b->goodId == id && b->goods.size() == 1 && b->goods[0].count > 1) {
                EXPECT_LT(b->seedsCount, one->seedsCount * b->goods[0].count) << id;
            }
        }
    }
}

// The tabs are collected before the page is opened, which works because inactive children are
// included. The first half tests the filter, the second half the level lock, with the limit set by
// the test itself.
TEST_F(StoreCoins, BoosterTabsFilterTheListAndLockBelowTheirLevel) {
    Open("Field");
    engine::GameObject* panel = ui().FindPanel("StoreBooster")->gameObject;
    std::vector<BoosterShopButton*> tabs = panel->GetComponentsInChildren<BoosterShopButton>(true);
    auto tab = [&](const std::string& id) -> BoosterShopButton* {
        for (auto* t : tabs)
            if (t->boosterItemId == id) return t;
        return nullptr;
    };
    ASSERT_NE(tab("shaker"), nullptr);
    ASSERT_NE(tab(""), nullptr);
    Open("StoreBooster", true);

    Click(tab("shaker")->button.get());
    Step(2);
    EXPECT_EQ(BoosterShopButton::SelectedBooster(), "shaker");
    int shown = 0;
    for (FrellStorePurchaser* b : Bundles())
        if (b->gameObject->activeInHierarchy()) {
            ++shown;
            EXPECT_EQ(b->goodId, "shaker");
        }
    // The check inside the loop would also pass with an empty list, so the number shown is
    // compared as well.
    EXPECT_EQ(shown, 2);
    Click(tab("")->button.get());
    Step(2);
    shown = 0;
    // Each bool adds 0 or 1. After this tab the filter is gone and the whole list is visible
    // again.
    for (FrellStorePurchaser* b : Bundles()) shown += b->gameObject->activeInHierarchy();
    EXPECT_EQ(shown, 22);

    // Below its level a tab shows its lock and cannot be pressed.
    BoosterShopButton* t = tab("finger");
    // The limit is inclusive: with limit 7 the tab is locked at level 6 and open at level 7. The
    // level is changed behind the tab's back, so Refresh has to be called by hand after each
    // change.
    t->limit_level = 7;
    profile().current_level = 6;
    t->Refresh();
    EXPECT_TRUE(t->inactive->activeSelf());
    EXPECT_FALSE(t->active->activeSelf());
    EXPECT_FALSE(t->button->interactable);
    EXPECT_EQ(t->txtLimitLevel->text, "LV.7");
    // Click goes past the interactable flag, so this shows that the handler itself leaves the
    // selection alone while the tab is locked.
    Click(t->button.get());
    EXPECT_NE(BoosterShopButton::SelectedBooster(), "finger");
    profile().current_level = 7;
    t->Refresh();
    EXPECT_TRUE(t->active->activeSelf());
    EXPECT_TRUE(t->button->interactable);
}

// Coins and lives go through the same refreshes, so the two labels can be compared: the first
// refresh shows both amounts at once, and a later change is animated for coins but immediate for
// lives.
TEST_F(StoreCoins, CoinCounterCountsUpOnceSeenOtherItemsChangeAtOnce) {
    profile()["coins"] = 100;
    profile()["life"] = 2;
    auto* go = engine::GameObject::Create("Counters");
    auto* coinsText = engine::GameObject::Create("Coins", go->transform)->AddComponent<engine::Text>();
    // Set before the counter wakes, as the page builder does.
    coinsText->gameObject->SetActive(false);
    auto* coins = coinsText->gameObject->AddComponent<ItemCounter>();
    coins->itemID = "coins";
    coinsText->gameObject->SetActive(true);
    auto* livesText = engine::GameObject::Create("Lives", go->transform)->AddComponent<engine::Text>();
    livesText->gameObject->SetActive(false);
    auto* lives = livesText->gameObject->AddComponent<ItemCounter>();
    lives->itemID = "life";
    livesText->gameObject->SetActive(true);
    ItemCounter::RefreshAll();
    EXPECT_EQ(coinsText->text, "100");
    EXPECT_EQ(livesText->text, "2");

    profile()["coins"] = 400;
    profile()["life"] = 5;
    ItemCounter::RefreshAll();
    EXPECT_EQ(livesText->text, "5");
    EXPECT_EQ(coinsText->text, "100");  // counting starts
    Step(90);                           // 1.5 s: half-way, eased
    // The value is bounded loosely, between 100 and 400, because the easing makes an exact number
    // fragile.
    const int mid = coins->Shown();
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 400);
    // Together with the 90 steps before, this makes 185 frames, about 3.08 s, just past the 3 s
    // the count takes.
    Step(95);
    EXPECT_EQ(coinsText->text, "400");
    EXPECT_FALSE(coins->Counting());

    // Switched off and on again: the first refresh shows the amount at once.
    go->SetActive(false);
    // The amount changes while the counter is off. Waking must put 50 on the label straight away,
    // with no count down from 400 and no RefreshAll from the test.
    profile()["coins"] = 50;
    go->SetActive(true);
    EXPECT_EQ(coinsText->text, "50");
}

// The item's amount stands left of the operator and the mask's value right: Less with value 1 and
// amount 0 asks 0 < 1 and shows. Swapped operands would fail that row, and the rows with equal
// numbers tell the strict operators from the inclusive ones.
TEST_F(StoreCoins, ItemMaskShowsItsChildrenByTheComparison) {
    struct Case {
        ComparisonOperator op;
        int value, amount;
        bool shown;
    } cases[] = {{ComparisonOperator::NotEqual, 0, 0, false},   {ComparisonOperator::NotEqual, 0, 3, true},
                 {ComparisonOperator::Less, 1, 0, true},        {ComparisonOperator::Greater, 1, 1, false},
                 {ComparisonOperator::Equal, 2, 2, true},       {ComparisonOperator::EqualLess, 2, 3, false},
                 {ComparisonOperator::EqualGreater, 2, 2, true}};
    auto* go = engine::GameObject::Create("NoLives");
    auto* mask = go->AddComponent<ItemMask>();
    mask->itemID = "life";
    engine::GameObject* a = engine::GameObject::Create("Sign", go->transform);
    engine::GameObject* b = engine::GameObject::Create("Text", go->transform);
    for (const auto& c : cases) {
        mask->mustBe = c.op;
        mask->value = c.value;
        profile()["life"] = c.amount;
        // Refreshing the counters also makes the masks compare again, so the changed operator,
        // value and amount take effect here without a frame passing.
        ItemCounter::RefreshAll();
        EXPECT_EQ(a->activeSelf(), c.shown) << static_cast<int>(c.op) << " " << c.amount;
        EXPECT_EQ(b->activeSelf(), c.shown) << static_cast<int>(c.op) << " " << c.amount;
    }
}

// An unknown id gives nullptr from both lookups, so callers have to check.
TEST_F(StoreCoins, CatalogueLooksUpAndNamesItsPhraseKeys) {
    ASSERT_NE(store().GetItemByID("spoon"), nullptr);
    EXPECT_EQ(store().GetItemByID("spoon")->localization_description(), "item_spoon_description");
    EXPECT_EQ(store().GetItemByID("nothing"), nullptr);
    EXPECT_EQ(store().GetIAPByID("nothing"), nullptr);
    const auto keys = store().RequriedLocalizationKeys();
    // Each item adds two keys, the description before the name, in catalogue order. The two checks
    // below therefore expect coins to be the first item.
    ASSERT_EQ(keys.size(), store().items.size() * 2);
    EXPECT_EQ(keys[0], "item_coins_description");
    EXPECT_EQ(keys[1], "item_coins_name");
}
