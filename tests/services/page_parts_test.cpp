// The small interface components where the pages use them (the board page's level badges, the
// social row and the quit button of the map's settings, the starter pack, the wide-window sides),
// and two layouts that must not collide: the board page's video offer beside the booster bar, and
// the booster store's cards inside their window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProfileAssistant.h"
#include "scene/StoreGridLayout.h"
#include "services/AdBooster.h"
#include "services/AdsAssistantS.h"
#include "services/StandInAdProvider.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

namespace Korvane {
namespace {

// Checks page parts on a full game scene: what shows or hides, where buttons lead, and which
// rectangles may touch. A test usually shows a page or starts a level, steps until AtRest sees the
// page settled, and reaches objects with Part by panel and path. Button tests go on through Press,
// layout tests compare ScreenRect results with Overlap and Inside. The store grid's sizing rule is
// called directly. Resolution is static state shared by the tests, so every change to it has to be
// undone at teardown.
class PageParts : public GameTest {
  protected:
    PageParts() { FullScene(); }
    // Resets the resolution before the base teardown, so that a size set in one test does not
    // carry over into the next.
    void TearDown() override {
        engine::Screen::Reset();
        GameTest::TearDown();
    }
    UIAssistant& Ui() { return *UIAssistant::main; }
    // Looks before each step, so a page already settled costs no frame. Both conditions are
    // needed: the page's name alone does not tell that its panels have stopped moving. Returns
    // false once the given number of frames is used up.
    bool AtRest(const std::string& page, int frames = 1200) {
        for (int i = 0; i < frames; ++i) {
            if (Ui().CurrentPage == page && CPanel::uiAnimation == 0) return true;
            Step();
        }
        return false;
    }
    // The path is resolved below the panel's own transform, and a path that leads nowhere gives
    // null. The panel itself must exist, because FindPanel's result is used directly. Hidden parts
    // are found too, which the checks on inactive parts rely on.
    engine::GameObject* Part(const char* panel, const std::string& path) {
        engine::Transform* t = Ui().FindPanel(panel)->gameObject->transform->Find(path);
        return t ? t->gameObject : nullptr;
    }
    // Depth first, the root included: the first match in child order wins, and null means that no
    // object below has the name.
    static engine::GameObject* Named(engine::GameObject* root, const std::string& name) {
        if (root->name == name) return root;
        for (engine::Transform* c : root->transform->children())
            if (engine::GameObject* g = Named(c->gameObject, name)) return g;
        return nullptr;
    }
    static engine::Rect ScreenRect(engine::GameObject* go) {
        return engine::RectTransform::Of(go)->ScreenRect();
    }
    // The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to
    // 10 and 10 to 20 fail on 10 < 10.
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    }
    // Allows half a unit on each side for rounding in the layout: with an outer edge at 0, an
    // inner edge at -0.4 passes and one at -0.6 does not.
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        const float e = 0.5f;
        return inner.xMin() >= outer.xMin() - e && inner.xMax() <= outer.xMax() + e &&
               inner.yMin() >= outer.yMin() - e && inner.yMax() <= outer.yMax() + e;
    }
    // Runs the click handlers directly, without pointer input. A failed ASSERT leaves only this
    // helper; the calling test carries on with the failure recorded.
    static void Press(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        auto* b = go->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << go->name;
        b->onClick.Invoke();
    }
};

TEST_F(PageParts, TheVideoOfferBesideTheBoosterBarTouchesNoBooster) {
    auto& network = *StandInAdProvider::main;
    // Set before the provider is handed over: a short delay and a full fill rate let the offer
    // appear within the wait below.
    network.settings.loadDelay = 0.2f;
    network.settings.fillRate = 1.f;
    AdsAssistantS::main->SetProvider(&network, &network);
    // Level 30: every booster of the bar is open, the hand last at the right.
    auto level = ReadLevel("levels/board_9x9.json");
    level->level = 30;
    level->limit = 30;
    ASSERT_TRUE(StartLevel(level));
    engine::GameObject* field = Ui().FindPanel("Field")->gameObject;
    auto* offer = field->GetComponentInChildren<AdBooster>(true);
    ASSERT_NE(offer, nullptr);
    // The offer appears only after some frames, so this waits up to 600 steps; the assertion after
    // it turns a timeout into a failure.
    for (int i = 0; i < 600 && !offer->content->activeInHierarchy(); ++i) Step();
    ASSERT_TRUE(offer->content->activeInHierarchy());
    engine::GameObject* bar = Named(field, "BoosterBar");
    ASSERT_NE(bar, nullptr);
    // The second window is taller in proportion than the first (about 2.17 to 1 against 1.78 to
    // 1), which moves parts anchored to different edges relative to each other.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{720, 1560}}) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        engine::Screen::SetResolution(w, h);
        // The layout has to run at the new size before rectangles are read, or they would still
        // describe the old window.
        Step(3);
        const engine::Rect video = ScreenRect(offer->content.get());
        int boosters = 0;
        for (engine::Transform* slot : bar->transform->children()) {
            if (!slot->gameObject->activeInHierarchy()) continue;
            ++boosters;
            EXPECT_FALSE(Overlap(ScreenRect(slot->gameObject), video)) << slot->gameObject->name;
        }
        // Without this count the loop would also pass for a bar with no visible slot, having
        // compared nothing.
        EXPECT_EQ(boosters, 5);
        EXPECT_TRUE(Inside(video, engine::Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h))));
    }
}

TEST_F(PageParts, EveryBoosterStoreCardLiesInsideTheStoreWindow) {
    Ui().ShowPage("StoreBooster");
    ASSERT_TRUE(AtRest("StoreBooster"));
    Step(2);
    engine::GameObject* window = Part("StoreBooster", "Window");
    engine::GameObject* grid = Part("StoreBooster", "Window/Grid");
    // Finding the grid under Window implies that the window was found as well, so one check covers
    // both.
    ASSERT_NE(grid, nullptr);
    const engine::Rect inside = ScreenRect(window);
    int cards = 0;
    for (engine::Transform* card : grid->transform->children()) {
        if (!card->gameObject->activeInHierarchy()) continue;
        ++cards;
        EXPECT_TRUE(Inside(ScreenRect(card->gameObject), inside)) << card->gameObject->name;
    }
    EXPECT_GT(cards, 16) << "the whole store is shown";
}

TEST_F(PageParts, StoreGridShrinksItsCellsOnlyAsFarAsItsAreaNeeds) {
    using Fit = scene::StoreGridLayout::Fit;
    struct Case {
        int count, columns;
        engine::Vector2 area;
        Fit want;
    };
    // Without gaps, n columns are 200n wide and k rows 200k high, so the expected scales are plain
    // ratios. 12 cells in 4 columns make 3 rows, 600 high in an area of 400: 0.6667. 22 cells make
    // 6 rows, 1200 high in 1000: 0.8333. 3 cells are 600 wide in 300: 0.5.
    const engine::Vector2 cell{200.f, 200.f}, gap{0.f, 0.f};
    for (const Case c : {Case{8, 4, {800, 400}, {4, 1.f}},       // two full rows fit as they are
                         Case{12, 4, {800, 400}, {4, 0.6667f}},  // three rows are too tall
                         Case{12, 4, {1200, 400}, {6, 1.f}},     // two rows of six fit as they are
                         Case{22, 4, {800, 1000}, {4, 0.8333f}},
                         Case{3, 4, {300, 1000}, {4, 0.5f}},  // one short row narrower than the area
                         Case{5, 4, {0, 0}, {4, 1.f}},        // no area yet: as asked
                         Case{0, 3, {100, 100}, {3, 1.f}}}) {
        SCOPED_TRACE(::testing::Message() << c.count << " cells in " << c.area.x << " x " << c.area.y);
        const Fit f = scene::StoreGridLayout::FitCells(c.count, c.columns, cell, gap, c.area);
        EXPECT_EQ(f.columns, c.want.columns);
        EXPECT_NEAR(f.scale, c.want.scale, 1e-3f);
    }
}

TEST_F(PageParts, TheBoardPageBadgesFollowTheLevelFromPageToPage) {
    auto level = ReadLevel("levels/board_9x9.json");
    level->difficult = Difficults::Hard;
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(AtRest("Field")) << Ui().CurrentPage;
    engine::GameObject* badge = Part("Field", "HardLevel/Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->activeInHierarchy());
    for (const char* mode : {"SugarDrop", "Duel", "Boss"})
        EXPECT_FALSE(Part("Field", std::string("Mode/") + mode)->activeSelf()) << mode;

    // The next level is a normal one with sugar drops; the board page is shown again for it.
    LevelProfile::main->difficult = Difficults::Normal;
    // The target holds several flags in one value; or-ing them as integers gives an int, which has
    // to be cast back.
    LevelProfile::main->target = static_cast<FieldTarget>(static_cast<int>(FieldTarget::Score) |
                                                          static_cast<int>(FieldTarget::SugarDrop));
    Ui().ShowPage("LevelList");
    ASSERT_TRUE(AtRest("LevelList")) << Ui().CurrentPage;
    // activeSelf reads the part's own flag, so the answer does not depend on whether the Field
    // panel is on screen now.
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_TRUE(Part("Field", "Mode/SugarDrop")->activeSelf());
    EXPECT_FALSE(Part("Field", "Mode/Boss")->activeSelf());
}

TEST_F(PageParts, TheMapSettingsOfferTheSocialLoginsAnswerAndADesktopQuit) {
    Ui().ShowPage("MapSettings");
    ASSERT_TRUE(AtRest("MapSettings"));
    // Never logged in on the desktop: the guest's button shows, and the quit button outside phones.
    EXPECT_TRUE(Part("MapSettings", "Window/Social/Connect")->activeInHierarchy());
    EXPECT_FALSE(Part("MapSettings", "Window/Social/Connected")->activeInHierarchy());
    EXPECT_TRUE(Part("MapSettings", "Window/Quit")->activeInHierarchy());
    Press(Part("MapSettings", "Window/Social/Connect"));
    ASSERT_TRUE(AtRest("FbLoginRequest"));
    // The phone's login lines stay hidden here.
    EXPECT_FALSE(Part("FbLoginRequest", "Window/Phone/LogIn")->activeInHierarchy());
    EXPECT_FALSE(Part("FbLoginRequest", "Window/Phone/LoggedIn")->activeInHierarchy());
    Press(Part("FbLoginRequest", "Window/Ok"));
    EXPECT_TRUE(AtRest("MapSettings"));
}

TEST_F(PageParts, TheStarterPackGoesOnceBoughtAndTheWideWindowGetsItsSides) {
    Ui().ShowPage("LevelList");
    ASSERT_TRUE(AtRest("LevelList"));
    engine::GameObject* pack = Part("LevelList", "RewardButtons/StarterPack");
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(pack->activeInHierarchy());
    Press(pack);
    ASSERT_TRUE(AtRest("StoreCoin"));
    // The purchase is registered as an achievement event instead of being made in the store. No
    // frame is stepped before the check, so the pack must be gone as soon as the counters are
    // refreshed.
    AchievementsAssistant::main->RegisterEvent(AchievementType::starterpack, 1);
    ProfileAssistant::RefreshItemCounters();
    EXPECT_FALSE(pack->activeSelf());

    Ui().ShowPage("LevelList");
    ASSERT_TRUE(AtRest("LevelList"));
    engine::GameObject* side = Part("LevelList", "RewardButtons/Wide/LeftRays");
    ASSERT_NE(side, nullptr);
    struct Case {
        int w, h;
        bool sides;
    };
    // The wide window stands between two that are not wide, so the sides must appear and then go
    // away again. A square window does not count as wide.
    for (const Case c : {Case{540, 960, false}, Case{1600, 900, true}, Case{900, 900, false}}) {
        engine::Screen::SetResolution(c.w, c.h);
        Step(2);
        EXPECT_EQ(side->activeInHierarchy(), c.sides) << c.w << " x " << c.h;
        if (c.sides) {
            const engine::Rect r = ScreenRect(side);
            EXPECT_GT(r.center().x, 0.f) << "on the screen, not beyond its edge";
            EXPECT_LT(r.center().x, c.w / 2.f) << "on the left";
        }
    }
}

}  // namespace
}  // namespace Korvane
