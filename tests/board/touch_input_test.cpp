#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "board/Chip.h"
#include "board/ControlAssistant.h"
#include "board/GameCursor.h"
#include "board/Slot.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/LayerMask.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "pieces/IBlock.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;
using engine::Vector2;

namespace {

// A crate that keeps its piece: enough for the input to see a blocked cell.
class TestBlock : public IBlock {
  public:
    void BlockCrush(bool) override {}
    bool CanBeCrushedByNearSlot() override { return false; }
    void Initialize() override {}
    bool CanItContainChip() override { return true; }
    bool CanRemoveBy() override { return true; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string&, int) override {}
};

struct SwapCall {
    Chip* chip;
    Side side;
};

// A 9 x 9 board of fixed pieces with no match on it; the swaps the input asks for are recorded
// instead of played, so the board never changes under the test.
class TouchInput : public GameTest {
  protected:
    TouchInput() { BoardAndSessionOnly(); }
    void SetUp() override {
        GameTest::SetUp();
        auto level = PlainLevel(9, 9, 1);
        level->firstStarScore = 100000;
        level->secondStarScore = 200000;
        level->thirdStarScore = 300000;
        for (auto& s : *level->slots) {
            s.chip = "SimpleChip";
            // Colours in a pattern that never lines three up.
            s.color_id = 1 + (s.position.x + 2 * s.position.y) % 5;
        }
        // One possible move in a corner the tests stay away from, so the board is never shuffled:
        // row 0 reads 1 1 3 1, and swapping its third and fourth pieces lines up three.
        Cell(*level, 0, 0).color_id = 1;
        Cell(*level, 1, 0).color_id = 1;
        Cell(*level, 2, 0).color_id = 3;
        Cell(*level, 3, 0).color_id = 1;
        // An empty cell at the top, where nothing can fall into it.
        Cell(*level, 8, 8).chip.clear();
        ASSERT_TRUE(StartLevel(level));
        for (int i = 0; i < 900 && (UIAssistant::main->CurrentPage != "Field" || CPanel::uiAnimation > 0);
             ++i)
            Step();
        Settle();
        ASSERT_TRUE(ControlAssistant::main);
        ControlAssistant::swap.RemoveAllListeners();
        ControlAssistant::swap.AddListener([this](Chip* c, Side s) { calls.push_back({c, s}); });
    }

    static Vector2 ScreenOf(int x, int y) {
        const engine::Vector3 w = Slot::GetSlot(x, y)->transform()->position();
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    void Press(Vector2 p) {
        engine::Input::FeedPointer(p, true);
        Step();
    }
    void MoveTo(Vector2 p) {
        engine::Input::FeedPointer(p, true);
        Step();
    }
    void Release(Vector2 p) {
        engine::Input::FeedPointer(p, false);
        Step();
    }
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }
    // Press on a cell, drag by d in two steps, let go.
    void Drag(int x, int y, Vector2 d) {
        const Vector2 p = ScreenOf(x, y);
        Press(p);
        MoveTo(p + d * 0.5f);
        MoveTo(p + d);
        Release(p + d);
    }
    static GameCursor* Cursor() { return ControlAssistant::main->gameCursor.get(); }
    static Slot* Selected() { return Cursor() ? Cursor()->GetSlot() : nullptr; }

    std::vector<SwapCall> calls;
};

}  // namespace

TEST_F(TouchInput, ADragBeyondFivePercentOfTheScreenHeightSwapsOnceTowardsItsSide) {
    ASSERT_EQ(engine::Screen::height(), 1920);  // 5 % is 96 pixels
    const float c30 = std::cos(3.14159265f / 6.f), s30 = std::sin(3.14159265f / 6.f);
    struct Case {
        Vector2 drag;
        std::optional<Side> side;
    } cases[] = {
        {{96.f, 0.f}, std::nullopt},                // at the threshold: nothing
        {{0.f, -96.f}, std::nullopt},               // likewise downwards
        {{97.f, 0.f}, Side::Right},                 // just beyond it
        {{-97.f, 0.f}, Side::Left},                 //
        {{0.f, 97.f}, Side::Top},                   //
        {{0.f, -97.f}, Side::Bottom},               //
        {{150.f * c30, 150.f * s30}, Side::Right},  // 30 degrees above the horizontal
        {{-150.f * c30, -150.f * s30}, Side::Left},
        {{80.f, 80.f}, Side::Top},  // exactly diagonal counts as vertical
        {{-80.f, 80.f}, Side::Top},
        {{80.f, -80.f}, Side::Bottom},
        {{-80.f, -80.f}, Side::Bottom},
    };
    for (const Case& c : cases) {
        calls.clear();
        Drag(4, 4, c.drag);
        SCOPED_TRACE(testing::Message() << "drag " << c.drag.x << "," << c.drag.y);
        if (!c.side) {
            EXPECT_TRUE(calls.empty());
            // A short drag is a tap: the piece stays selected. Clear it for the next case.
            EXPECT_EQ(Selected(), Slot::GetSlot(4, 4));
            ControlAssistant::main->InitCursor();
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].chip, ChipAt(4, 4));
        EXPECT_EQ(calls[0].side, *c.side);
        EXPECT_EQ(Selected(), nullptr);  // a swipe ends the selection
    }
}

TEST_F(TouchInput, ADragFromTheEdgeTowardsNoCellTriesTheNextSideThenClearsTheSelection) {
    // Top row: a diagonal up-right has no top neighbour, so the right one takes it.
    Drag(3, 8, {80.f, 80.f});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].side, Side::Right);
    calls.clear();
    // Straight off the board: no swap, and the selection is gone.
    Drag(0, 4, {-200.f, 0.f});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(TouchInput, TapSelectsTapAgainKeepsTapElsewhereMovesTapANeighbourSwaps) {
    Tap(ScreenOf(4, 4));
    EXPECT_EQ(Selected(), Slot::GetSlot(4, 4));
    ASSERT_TRUE(Cursor());
    EXPECT_TRUE(Cursor()->gameObject->activeSelf());
    EXPECT_NEAR(Cursor()->transform()->position().x, Slot::GetSlot(4, 4)->transform()->position().x, 1e-4f);
    EXPECT_NEAR(Cursor()->transform()->position().y, Slot::GetSlot(4, 4)->transform()->position().y, 1e-4f);

    Tap(ScreenOf(4, 4));
    EXPECT_EQ(Selected(), Slot::GetSlot(4, 4));
    Tap(ScreenOf(6, 6));  // not a neighbour: the selection moves
    EXPECT_EQ(Selected(), Slot::GetSlot(6, 6));
    EXPECT_TRUE(calls.empty());
    Tap(ScreenOf(6, 7));  // the neighbour above swaps the selected piece upwards
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].chip, ChipAt(6, 6));
    EXPECT_EQ(calls[0].side, Side::Top);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(Cursor()->gameObject->activeSelf());
    // A diagonal neighbour is no neighbour.
    Tap(ScreenOf(2, 2));
    Tap(ScreenOf(3, 3));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(Selected(), Slot::GetSlot(3, 3));
}

TEST_F(TouchInput, BlockedOrEmptyCellsClearTheSelectionAndPressesOutsideKeepIt) {
    Slot* blocked = Slot::GetSlot(5, 4);
    auto* block = blocked->gameObject->AddComponent<TestBlock>();
    blocked->block = block;

    Tap(ScreenOf(4, 4));
    ASSERT_EQ(Selected(), Slot::GetSlot(4, 4));
    Drag(5, 4, {-150.f, 0.f});  // a drag from the blocked cell: nothing
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Selected(), nullptr);

    Tap(ScreenOf(4, 4));
    Tap(ScreenOf(5, 4));  // the blocked neighbour neither swaps nor selects
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Selected(), nullptr);

    Tap(ScreenOf(7, 8));
    Tap(ScreenOf(8, 8));  // the empty neighbour
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Selected(), nullptr);

    Tap(ScreenOf(4, 4));
    const Vector2 outside = ScreenOf(0, 0) - Vector2(200.f, 200.f);
    Tap(outside);
    EXPECT_EQ(Selected(), Slot::GetSlot(4, 4));
}

TEST_F(TouchInput, NothingReactsOverTheInterfaceInBurstTimeWhilePiecesMoveOrThePageIsPaused) {
    struct Gate {
        const char* what;
        std::function<void()> close, open;
    };
    engine::GameObject* cover = nullptr;
    const Gate gates[] = {
        {"pointer over the interface",
         [&] {
             // A picture over the whole screen on a canvas of its own.
             cover = engine::GameObject::Create("Cover");
             cover->AddComponent<engine::Canvas>()->sortingOrder = 100;
             cover->AddComponent<engine::CanvasScaler>();
             engine::GameObject* img = engine::GameObject::Create("Picture", cover->transform);
             auto* rt = engine::RectTransform::Ensure(img);
             rt->anchorMin = Vector2(0.f);
             rt->anchorMax = Vector2(1.f);
             rt->sizeDelta = Vector2(0.f);
             img->AddComponent<engine::Image>();
         },
         [&] { engine::DestroyImmediate(cover); }},
        {"burst time", [] { SessionAssistant::main->isBurstTime = true; },
         [] { SessionAssistant::main->isBurstTime = false; }},
        {"no interaction", [] { SessionAssistant::main->iteraction = false; },
         [] { SessionAssistant::main->iteraction = true; }},
        {"a piece moving", [] { ChipAt(0, 0)->busy = true; }, [] { ChipAt(0, 0)->busy = false; }},
        {"paused", [] { engine::Time::timeScale = 0.f; }, [] { engine::Time::timeScale = 1.f; }},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.what);
        g.close();
        Drag(4, 4, {150.f, 0.f});
        Tap(ScreenOf(2, 2));
        Tap(ScreenOf(2, 3));
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(Selected(), nullptr);
        g.open();
        // Open again, the same gesture swaps.
        Drag(4, 4, {150.f, 0.f});
        EXPECT_EQ(calls.size(), 1u);
        calls.clear();
    }
}

TEST_F(TouchInput, OnTheTutorialLayerOnlyHighlightedCellsReactAndTheCursorDrawsAboveTheDimming) {
    const int tutorial = engine::LayerMask::NameToLayer("Tutorial");
    ASSERT_GE(tutorial, 0);
    for (auto c : {int2{4, 4}, int2{5, 4}}) Slot::GetSlot(c)->gameObject->layer = tutorial;
    ControlAssistant::main->SetLayerMask("Tutorial");
    auto* sr = Cursor()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sr->sortingLayerName, "Tutorial");
    EXPECT_EQ(sr->sortingOrder, 5);

    Tap(ScreenOf(2, 2));  // not highlighted: as if outside the board
    EXPECT_EQ(Selected(), nullptr);
    Drag(4, 4, {0.f, 150.f});  // towards a cell that is not highlighted
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Selected(), nullptr);
    Drag(4, 4, {150.f, 0.f});  // towards the highlighted neighbour
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].side, Side::Right);

    ControlAssistant::main->SetLayerMask("Slot");
    EXPECT_EQ(sr->sortingLayerName, "Foreground");
    EXPECT_EQ(sr->sortingOrder, 0);
}

TEST_F(TouchInput, GetSlotFromTouchFindsTheCellUnderTheMouseOnAnyLayer) {
    const Vector2 p = ScreenOf(3, 5);
    engine::Input::FeedPointer(p, false);
    Step();
    EXPECT_EQ(ControlAssistant::main->GetSlotFromTouch(), Slot::GetSlot(3, 5));
    Slot::GetSlot(3, 5)->gameObject->layer = engine::LayerMask::NameToLayer("Tutorial");
    EXPECT_EQ(ControlAssistant::main->GetSlotFromTouch(), Slot::GetSlot(3, 5));
    engine::Input::FeedPointer(ScreenOf(0, 0) - Vector2(300.f, 300.f), false);
    Step();
    EXPECT_EQ(ControlAssistant::main->GetSlotFromTouch(), nullptr);
}

namespace {

// The real session behind the input: a swipe that lines three up is played and costs a move.
class TouchOnTheRealBoard : public GameTest {
  protected:
    TouchOnTheRealBoard() { BoardAndSessionOnly(); }
};

}  // namespace

TEST_F(TouchOnTheRealBoard, ASwipeThatMakesALineIsPlayedAsOnePlayerSwap) {
    auto level = PlainLevel(5, 5, 1);
    // Out of reach, so the level plays on after the match.
    level->firstStarScore = 100000;
    level->secondStarScore = 200000;
    level->thirdStarScore = 300000;
    // Row 0: A A B A C; the fourth piece swiped left lines up three of A.
    const int rows[5][5] = {
        {1, 1, 2, 1, 3}, {2, 3, 4, 5, 4}, {3, 4, 5, 2, 5}, {4, 5, 1, 3, 1}, {5, 2, 3, 4, 2},
    };
    for (auto& s : *level->slots) {
        s.chip = "SimpleChip";
        s.color_id = rows[s.position.y][s.position.x];
    }
    ASSERT_TRUE(StartLevel(level));
    for (int i = 0; i < 900 && (UIAssistant::main->CurrentPage != "Field" || CPanel::uiAnimation > 0); ++i)
        Step();
    Settle();
    int swaps = 0;
    ControlAssistant::swap.AddListener([&](Chip*, Side) { ++swaps; });
    const int moves = SessionAssistant::main->movesCount;
    engine::Ref<Chip> moving = ChipAt(3, 0);
    const engine::Vector3 w = Slot::GetSlot(3, 0)->transform()->position();
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
    engine::Input::FeedPointer({s.x, s.y}, true);
    Step();
    engine::Input::FeedPointer({s.x - 150.f, s.y}, true);
    Step();
    engine::Input::FeedPointer({s.x - 150.f, s.y}, false);
    Step(120);  // the swap, the look for matches a moment later, the burst
    Settle();
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(SessionAssistant::main->movesCount, moves - 1);
    EXPECT_EQ(SessionAssistant::main->swapEvent, 1);
    // The dragged piece went into the line and was matched away.
    EXPECT_EQ(moving.get(), nullptr);
}
