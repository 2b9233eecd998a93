// Rows of the level map: how many, where the promotion row sits, which levels each row shows,
// and that only the rows in view are made.
#include <gtest/gtest.h>

#include "engine/Screen.h"
#include "map_fixture.h"
#include "profile/Stage.h"

namespace Korvane {
namespace {

TEST(MapRows, CountAndPromotionRowFollowTheLevels) {
    struct Case {
        int total, perRow, rows;
    };
    // 1000 in rows of 4: 250 level rows and the promotion row. 9 levels need three level rows
    // even though 9 - 1 is a multiple of 4.
    for (const Case& c :
         {Case{1000, 4, 251}, Case{30, 4, 9}, Case{8, 4, 3}, Case{9, 4, 4}, Case{1, 4, 2}, Case{12, 3, 5}})
        EXPECT_EQ(StageList::TotalStages(c.total, c.perRow), c.rows) << c.total << " levels, " << c.perRow;

    struct Ad {
        int current, index;
    };
    for (const Ad& a : {Ad{1, 0}, Ad{4, 0}, Ad{5, 0}, Ad{8, 0}, Ad{9, 1}, Ad{13, 2}, Ad{1000, 248}})
        EXPECT_EQ(StageList::CrossAdIndex(a.current, 4), a.index) << "current level " << a.current;

    for (const auto& [level, stage] :
         std::vector<std::pair<int, int>>{{1, 0}, {30, 0}, {31, 1}, {60, 1}, {61, 2}})
        EXPECT_EQ(StageList::GetStage(level), stage) << "level " << level;
}

class MapRowsInScene : public MapTest {};

TEST_F(MapRowsInScene, TheMapOpensOnThePlayersRowWithThePromotionRowAboveIt) {
    Profile().current_level = 9;
    ShowMap();
    StageList& list = *StageList::main;
    EXPECT_EQ(list.totalStages, 251);
    EXPECT_EQ(list.crossAdIndex, 1);
    EXPECT_EQ(list.RowKind(1), "InnerAd");
    EXPECT_EQ(list.StageOfRow(0), 0);
    EXPECT_EQ(list.StageOfRow(2), 1);
    EXPECT_EQ(list.StageOfRow(3), 2);
    EXPECT_EQ(list.RowKind(251), "");
    // The promotion row is at the top of the view, the current level's row right below it.
    EXPECT_EQ(List().ScrollPosition(), 1 * (List().rowHeight + List().spacing));
    ASSERT_NE(List().RowAt(1), nullptr);
    EXPECT_EQ(List().RowAt(1)->name, "InnerAd");
    EXPECT_NE(ButtonOf(9), nullptr);

    // A player at level 1 sees the promotion row first and level 1 in the row after it.
    Profile().current_level = 1;
    UIAssistant::main->ShowPage("Loading");
    WaitForPages();
    ShowMap();
    EXPECT_EQ(list.crossAdIndex, 0);
    EXPECT_EQ(List().ScrollPosition(), 0.f);
    ASSERT_NE(List().RowAt(0), nullptr);
    EXPECT_EQ(List().RowAt(0)->name, "InnerAd");
    ASSERT_NE(List().RowAt(1), nullptr);
    EXPECT_EQ(List().RowAt(1)->GetComponent<Stage>()->stage, 0);
}

TEST_F(MapRowsInScene, RowsAreNumberedFromTheirStageAndLevelsPastTheEndAreHidden) {
    ShowMap();
    StageList& list = *StageList::main;
    // The last of 1000 levels in rows of four.
    List().ScrollToRow(list.totalStages - 1);
    engine::GameObject* last = List().RowAt(list.totalStages - 1);
    ASSERT_NE(last, nullptr);
    std::vector<int> levels;
    for (LevelButton* b : last->GetComponentsInChildren<LevelButton>(true))
        if (b->gameObject->activeSelf()) levels.push_back(b->level);
    EXPECT_EQ(levels, (std::vector<int>{997, 998, 999, 1000}));

    // Thirty levels: the eighth level row holds 29 and 30; 31 and 32 are not shown.
    list.SetTotalLevels(30);
    EXPECT_EQ(list.totalStages, 9);
    List().ScrollToRow(8);
    engine::GameObject* row = List().RowAt(8);
    ASSERT_NE(row, nullptr);
    levels.clear();
    for (LevelButton* b : row->GetComponentsInChildren<LevelButton>(true))
        if (b->gameObject->activeSelf()) levels.push_back(b->level);
    EXPECT_EQ(levels, (std::vector<int>{29, 30}));
}

TEST_F(MapRowsInScene, OnlyTheRowsInViewAreMadeAndScrollingReusesThem) {
    ShowMap();
    const int atStart = List().RowsMade();
    const float view = List().ViewHeight();
    ASSERT_GT(view, 0.f);
    const int fit = static_cast<int>(view / (List().rowHeight + List().spacing)) + 4;
    EXPECT_LE(atStart, fit);
    // Wheel down through the whole map and back: the count of made rows stays that of one screen.
    for (int i = 0; i < 1000; ++i) List().Wheel(-1.f);
    EXPECT_EQ(List().ScrollPosition(), List().MaxScroll());
    EXPECT_NE(List().RowAt(StageList::main->totalStages - 1), nullptr);
    for (int i = 0; i < 1000; ++i) List().Wheel(1.f);
    EXPECT_EQ(List().ScrollPosition(), 0.f);
    EXPECT_LE(List().RowsMade(), fit + 2);
    for (int row : List().VisibleRows()) EXPECT_LT(row, fit);
}

TEST_F(MapRowsInScene, AWindowMadeTallerShowsTheRowsThatNowFit) {
    ShowMap();
    const std::vector<int> before = List().VisibleRows();
    const float rowsBefore = List().ViewHeight() / List().rowHeight;
    struct Restore {
        ~Restore() {
            engine::Screen::SetResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
        }
    } restore;
    engine::Screen::SetResolution(1080, 3840);
    Step(2);
    const std::vector<int> after = List().VisibleRows();
    ASSERT_GT(List().ViewHeight() / List().rowHeight, rowsBefore + 3.f);
    ASSERT_FALSE(after.empty());
    EXPECT_GT(after.back(), before.back() + 3);
}

TEST_F(MapRowsInScene, DraggingScrollsTheMapAndAFlickGlides) {
    ShowMap();
    const float before = List().ScrollPosition();
    // The drag starts on level 1's button: it scrolls the map and does not start the level.
    LevelButton* one = ButtonOf(1);
    ASSERT_NE(one, nullptr);
    const engine::Rect r = engine::RectTransform::Of(one->gameObject)->ScreenRect();
    engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    engine::Input::FeedPointer(at, true);
    Step();
    // Upwards on the screen: the rows below come into view.
    for (int i = 0; i < 10; ++i) {
        at.y += 40.f;
        engine::Input::FeedPointer(at, true);
        Step();
    }
    const float dragged = List().ScrollPosition();
    EXPECT_GT(dragged, before + 100.f);
    engine::Input::FeedPointer(at, false);
    Step(30);
    const float glide = List().ScrollPosition();
    EXPECT_GT(glide, dragged) << "no glide after letting go";
    Step(600);
    const float rest = List().ScrollPosition();
    EXPECT_GE(rest, glide);
    Step(10);
    EXPECT_EQ(List().ScrollPosition(), rest) << "the glide does not stop";
    Step(60);
    EXPECT_EQ(UIAssistant::main->CurrentPage, "LevelList");
    EXPECT_EQ(LevelProfile::main, nullptr);
}

}  // namespace
}  // namespace Korvane
