// The in-level boosters on a quiet 9 x 9 board, and the start boosters' effects.
#include <algorithm>

#include "board/ControlAssistant.h"
#include "board/Level.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "pieces/BoosterButton.h"
#include "pieces/IBoosterLogic.h"
#include "pieces/SUBoosterButton.h"
#include "pieces/special_support.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProfileAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "services/LocalizationAssistant.h"
#include "session/UIAssistant.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

class BoosterTest : public SpecialTest {
  protected:
    BoosterTest() { FullScene(); }
    UserProfile& profile() { return *ProfileAssistant::main->local_profile; }
    static std::string Page() { return UIAssistant::main->CurrentPage; }

    static BoosterButton* Button(const std::string& id) {
        for (BoosterButton* b : UIAssistant::main->gameObject->GetComponentsInChildren<BoosterButton>(true))
            if (b->boosterItemId == id) return b;
        return nullptr;
    }

    // Starts the quiet board and presses the booster's button (unlocked for the test's level).
    void Press(const std::string& id, BoosterButtonType type = BoosterButtonType::Page) {
        BoosterButton* b = Button(id);
        ASSERT_NE(b, nullptr) << id;
        b->limit_level = 0;
        // A player straight into a level owns nothing yet; an amount the test set stays.
        if (!profile().inventory.count(id)) profile()[id] = 3;
        const BoosterButtonType kept = b->type;
        if (type == BoosterButtonType::Tutorial) b->type = type;
        ASSERT_GT(StepUntil([] {
                      return Page() == "Field" && CPanel::uiAnimation == 0 && SessionAssistant::main->CanIWait();
                  }, 900),
                  0);
        b->OnClick();
        b->type = kept;
        // The logic takes its first touch once the board has been idle a moment.
        Step(15);
    }

    static IBoosterLogic* Logic() {
        return IBoosterLogic::current.get();
    }

    // A press and release on the cell's centre, as the pointer gives it.
    void Tap(int x, int y) {
        const engine::Vector3 p =
            ControlAssistant::main->controlCamera->WorldToScreenPoint(Cell(x, y)->transform()->position());
        const engine::Vector2 at(p.x, p.y);
        engine::Input::FeedMouseMove(at);
        engine::Input::FeedMouseButton(0, true, at);
        Step();
        engine::Input::FeedMouseButton(0, false, at);
        Step();
    }

    // Until the booster's logic has gone and the board page is back.
    bool Finished(int frames = 900) {
        return StepUntil([] { return !Logic() && Page() == "Field"; }, frames) > 0;
    }

    static std::vector<std::vector<std::string>> ItemUses() {
        std::vector<std::vector<std::string>> out;
        for (const auto& e : TrackingAssistant::Recorded())
            if (e.name == "c_item_use") out.push_back(e.options);
        return out;
    }
    int BoosterUses() {
        return AchievementsAssistant::main->GetCurrentCount("use_booster");
    }
};

}  // namespace

// The cross on a piece of the left edge: a four-way wave at once, stopped by the edges; one "cross"
// is charged after the action, with the achievement and the tracking event; a tutorial's use is free.
TEST_F(BoosterTest, CrossAtTheEdgeBlastsItsRowAndColumnAndChargesOnce) {
    for (const bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "bought");
        TearDown();
        SetUp();
        ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
        profile()["cross"] = 3;
    const int stock = 3;
        const int uses = BoosterUses();
        Press("cross", tutorial ? BoosterButtonType::Tutorial : BoosterButtonType::Page);
        EXPECT_EQ(Page(), "BoosterSelect");
        Step(10);
        EXPECT_EQ(profile().Item("cross"), stock) << "charged before the action";
        Watch watch;
        Tap(0, 4);
        // The bomb is made and goes off in one frame: the piece of the cell never stands there whole.
        ASSERT_GT(StepUntil([&] { return watch.Hit(0, 4); }, 300), 0);
        EXPECT_TRUE(!At(0, 4) || At(0, 4)->destroying || At(0, 4)->chipType != "SimpleChip");
        // The wave runs to every edge of the row and the column.
        EXPECT_GT(StepUntil([&] { return watch.Hit(8, 4) && watch.Hit(0, 8) && watch.Hit(0, 0); }, 300), 0);
        EXPECT_FALSE(watch.Hit(4, 0) || watch.Hit(8, 8) || watch.Hit(4, 8)) << "the wave left its lines";
        ASSERT_TRUE(Finished());
        EXPECT_EQ(profile().Item("cross"), tutorial ? stock : stock - 1);
        EXPECT_EQ(BoosterUses(), uses + 1);
        const auto events = ItemUses();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], (std::vector<std::string>{"field", "level_0001", "cross", "1"}));
        EXPECT_EQ(SessionAssistant::main->useBooster, BOOSTER_USE::BOOSTER);
    }
}

// The spoon refuses a sugar piece and keeps waiting; on an empty cell with a crate the crate takes
// one hit without force; a piece under chocolate frees the chocolate and stays.
TEST_F(BoosterTest, SpoonHitsOneCellAndRefusesSugar) {
    auto level = ReadLevel(FixturePath("levels/special_9x9.json"));
    ASSERT_TRUE(level);
    GameTest::Cell(*level, 1, 7).block_type = "Chocolate";
    GameTest::Cell(*level, 1, 7).block_level = 1;
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(Cell(1, 7)->block);
    engine::Ref<Chip> held = At(1, 7);
    ASSERT_TRUE(held);
    engine::Ref<Chip> sugar = Make(2, 2, "Sugar");
    RecordingBlock* crate = AddBlock(6, 6);
    profile()["spoon"] = 3;
    const int stock = 3;
    Press("spoon");
    Tap(2, 2);
    Step(60);
    EXPECT_TRUE(sugar);
    EXPECT_NE(Logic(), nullptr) << "the spoon stopped waiting";
    EXPECT_EQ(profile().Item("spoon"), stock);
    Tap(6, 6);
    ASSERT_TRUE(Finished());
    ASSERT_EQ(crate->hits.size(), 1u);
    EXPECT_FALSE(crate->hits[0].force);
    EXPECT_EQ(profile().Item("spoon"), stock - 1);

    // Under chocolate: the chocolate goes, the piece stays.
    Press("spoon");
    Tap(1, 7);
    ASSERT_TRUE(Finished());
    Step(30);
    EXPECT_FALSE(Cell(1, 7)->block);
    EXPECT_TRUE(held) << "the piece under the chocolate burst";
    EXPECT_EQ(profile().Item("spoon"), stock - 2);
}

// The finger clears the chosen piece's colour everywhere, stones excepted.
TEST_F(BoosterTest, FingerStrikesEveryPieceOfTheColourButStones) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    const int colour = At(4, 4)->id;
    engine::Ref<Chip> stone = Make(0, 8, "Stone");
    stone->id = colour;
    Watch watch;
    std::vector<int2> same;
    for (const auto& [c, s] : Slot::all)
        if (Chip* p = s->chip; p && p->id == colour && p->chipType == "SimpleChip") same.push_back(c);
    ASSERT_GT(same.size(), 3u);
    Press("finger");
    Tap(4, 4);
    StepUntil([&] { return std::all_of(same.begin(), same.end(), [&](int2 c) { return watch.Hit(c.x, c.y); }); },
              900);
    for (const int2 c : same) EXPECT_TRUE(watch.Hit(c.x, c.y)) << c.ToString();
    EXPECT_FALSE(watch.Hit(0, 8)) << "the stone was struck";
    EXPECT_TRUE(stone);
    ASSERT_TRUE(Finished(1200));
}

// The shaker waits for the confirm control; then one shuffle and one "shaker" charged.
TEST_F(BoosterTest, ShakerShufflesOnlyAfterConfirm) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    auto layout = [] {
        std::vector<int> ids;
        for (const auto& [c, s] : Slot::all) ids.push_back(s->chip ? s->chip->id : -1);
        return ids;
    };
    const auto before = layout();
    profile()["shaker"] = 3;
    const int stock = 3;
    Press("shaker");
    EXPECT_EQ(Page(), "BoosterUse");
    Step(180);
    EXPECT_EQ(layout(), before);
    EXPECT_NE(Logic(), nullptr);
    BoosterUse::UseItem();
    ASSERT_TRUE(Finished(1200));
    EXPECT_NE(layout(), before);
    EXPECT_EQ(profile().Item("shaker"), stock - 1);
    EXPECT_EQ(ItemUses().size(), 1u);
}

// The hand: the same piece twice is no choice; two pieces are swapped free of moves and of hazard
// growth; a page change before the second tap charges nothing and gives the swipes back.
TEST_F(BoosterTest, HandSwapsFreeAndLeavesCleanlyWhenCancelled) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    SessionAssistant* s = SessionAssistant::main;
    profile()["hand"] = 3;
    const int stock = 3;
    const int moves = s->movesCount;
    const int swaps = s->swapEvent;

    Press("hand");
    Step(10);
    ASSERT_TRUE(ControlAssistant::main->SwapsMuted());
    Tap(1, 1);
    ASSERT_GT(StepUntil([] { return CPanel::uiAnimation == 0; }), 0);
    UIAssistant::main->ShowPage("Field");
    Step(3);
    EXPECT_EQ(Logic(), nullptr);
    EXPECT_FALSE(ControlAssistant::main->SwapsMuted());
    EXPECT_EQ(profile().Item("hand"), stock);
    EXPECT_TRUE(ItemUses().empty());

    engine::Ref<Chip> a = At(0, 0), b = At(3, 3);
    Press("hand");
    Step(10);
    Tap(0, 0);
    Tap(0, 0);  // deselected
    Tap(3, 3);  // the first choice again
    Step(5);
    EXPECT_NE(Logic(), nullptr) << "two taps on one piece made a swap";
    Tap(0, 0);
    ASSERT_TRUE(Finished());
    SettleQuiet();
    EXPECT_EQ(profile().Item("hand"), stock - 1);
    EXPECT_EQ(s->movesCount, moves);
    EXPECT_EQ(s->swapEvent, swaps);
    EXPECT_FALSE(ControlAssistant::main->SwapsMuted());
    // Whatever the swap set off, the two pieces changed places or went in a match.
    EXPECT_TRUE(!a || a->slot.get() != Cell(0, 0));
}

// A button below its level shows "LV." and the level and does nothing when pressed.
TEST_F(BoosterTest, LockedButtonShowsItsLevelAndIgnoresPresses) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    ASSERT_GT(StepUntil([] { return Page() == "Field"; }, 900), 0);
    BoosterButton* b = Button("spoon");
    ASSERT_NE(b, nullptr);
    b->limit_level = 7;
    b->Refresh();
    EXPECT_EQ(b->txtLimitLevel->text, "LV.7");
    EXPECT_TRUE(b->inactive->activeSelf());
    EXPECT_FALSE(b->active->activeSelf());
    b->OnClick();
    Step(3);
    EXPECT_EQ(Page(), "Field");
    EXPECT_EQ(Logic(), nullptr);
}

// None in stock: the booster store opens on that booster and no logic is made.
TEST_F(BoosterTest, EmptyStockOpensTheStoreOnThatBooster) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    profile()["finger"] = 0;
    Press("finger");
    EXPECT_EQ(Page(), "StoreBooster");
    EXPECT_EQ(BoosterButton::boosterSelectedId, "finger");
    EXPECT_EQ(Logic(), nullptr);
    // Bought one, and closed the store: back on the board, and the booster works at once.
    profile()["finger"] = 1;
    ASSERT_GT(StepUntil([] { return CPanel::uiAnimation == 0; }), 0);
    UIAssistant::main->ShowPreviousPage();
    ASSERT_GT(StepUntil([] { return Page() == "Field"; }), 0);
    Press("finger");
    EXPECT_EQ(Page(), "BoosterSelect");
    EXPECT_NE(Logic(), nullptr);
}

// --- start boosters -----------------------------------------------------------------------------------

class StartBoosterTest : public BoosterTest {};

// "move" and "bombs": three more moves and one simple bomb of the replaced piece's colour once the
// board is idle; the last unit leaves the bag; each use is charged and logged.
TEST_F(StartBoosterTest, MoveAndBombsApplyOnceTheBoardIsIdle) {
    auto level = ReadLevel(FixturePath("levels/special_9x9.json"));
    ASSERT_TRUE(level);
    profile()["move"] = 1;
    profile()["bombs"] = 3;
    SUBoosterButton::bag = {"move", "bombs"};
    ASSERT_TRUE(StartLevel(level));
    const int limit = level->limit;
    ASSERT_GT(StepUntil([] { return SessionAssistant::main->useBooster == BOOSTER_USE::BOOSTER && ItemUses().size() == 2; }, 900), 0);
    Step(2);
    EXPECT_EQ(SessionAssistant::main->movesCount, limit + 3);
    int bombs = 0;
    for (const auto& [c, s] : Slot::all)
        if (s->chip && s->chip->chipType == "SimpleBomb") {
            ++bombs;
            EXPECT_TRUE(s->chip->IsColored());
        }
    EXPECT_EQ(bombs, 1);
    EXPECT_EQ(profile().Item("move"), 0);
    EXPECT_EQ(profile().Item("bombs"), 2);
    EXPECT_EQ(SUBoosterButton::bag, (std::vector<std::string>{"bombs"}));
}

// "time" on a timed level: five seconds more as soon as the board is idle.
TEST_F(StartBoosterTest, TimeAddsFiveSecondsWithoutExtraWait) {
    auto level = ReadLevel(FixturePath("levels/special_9x9.json"));
    ASSERT_TRUE(level);
    level->limitation = Limitation::Time;
    level->limit = 60;
    SUBoosterButton::bag = {"time"};
    ASSERT_TRUE(StartLevel(level));
    float before = SessionAssistant::main->timeLeft;
    int frames = 0, firstIdle = -1;
    while (ItemUses().empty() && frames++ < 1200) {
        before = SessionAssistant::main->timeLeft;
        if (firstIdle < 0 && CPanel::uiAnimation == 0 && SessionAssistant::main->CanIWait()) firstIdle = frames;
        Step();
    }
    ASSERT_FALSE(ItemUses().empty());
    EXPECT_LE(frames - firstIdle, 2) << "waited beyond the first idle frame";
    // The clock may tick its second in the same frame.
    EXPECT_GE(SessionAssistant::main->timeLeft, before + 4.f);
    EXPECT_LE(SessionAssistant::main->timeLeft, before + 5.f);
}

// With no simple piece on the board a placing booster places nothing and is not charged.
TEST_F(StartBoosterTest, NoSimplePieceNothingPlacedNothingCharged) {
    auto level = PlainLevel(3, 3);
    level->limit = 10;
    profile()["rainbow"] = 1;
    SUBoosterButton::bag = {"rainbow"};
    ASSERT_TRUE(StartLevel(level));
    Step(120);
    EXPECT_EQ(profile().Item("rainbow"), 1);
    EXPECT_EQ(SUBoosterButton::bag, (std::vector<std::string>{"rainbow"}));
    EXPECT_TRUE(ItemUses().empty());
}

// The level start window's buttons: equipping shows the selected face and the most recent booster's
// text; below its level a button leaves the bag; a lock below its level takes an equipped booster off.
TEST_F(StartBoosterTest, StartWindowEquipsDescribesAndUnequipsLockedBoosters) {
    profile()["move"] = 2;
    profile()["bombs"] = 1;
    profile().current_level = 20;
    UIAssistant::main->SetPanelVisible("LevelStart", true, true);
    Step(2);
    auto button = [](const std::string& id) -> SUBoosterButton* {
        for (SUBoosterButton* b : UIAssistant::main->gameObject->GetComponentsInChildren<SUBoosterButton>(true))
            if (b->boosterItemId == id) return b;
        return nullptr;
    };
    SUBoosterButton* move = button("move");
    SUBoosterButton* bombs = button("bombs");
    ASSERT_TRUE(move && bombs);
    move->OnClick();
    bombs->OnClick();
    EXPECT_EQ(SUBoosterButton::bag, (std::vector<std::string>{"move", "bombs"}));
    EXPECT_TRUE(move->selected->activeSelf());
    EXPECT_FALSE(move->unselected->activeSelf());
    EXPECT_TRUE(move->boosterTitle->activeSelf());
    EXPECT_EQ(move->boosterDesc->text, LocalizationAssistant::Get("pack_bombs"));
    move->OnClick();
    EXPECT_EQ(SUBoosterButton::bag, (std::vector<std::string>{"bombs"}));
    EXPECT_FALSE(move->selected->activeSelf());

    // Below its level: shown locked with its level, and out of the bag.
    profile().current_level = 1;
    bombs->Refresh();
    EXPECT_TRUE(SUBoosterButton::bag.empty());
    EXPECT_EQ(bombs->txtLimitLevel->text, "LV." + std::to_string(bombs->limit_level));

    // A lock below its level: an equipped booster is taken off when the window shows.
    profile().current_level = 20;
    move->OnClick();
    ASSERT_EQ(SUBoosterButton::bag, (std::vector<std::string>{"move"}));
    auto level = PlainLevel(3, 3, 2);
    LevelProfile::main = level;
    auto* lock = move->gameObject->AddComponent<SUBoosterLocker>();
    lock->unlockFrom = 5;
    Step(2);
    EXPECT_TRUE(lock->Locked());
    EXPECT_TRUE(SUBoosterButton::bag.empty());
    EXPECT_FALSE(lock->button->interactable);
}
