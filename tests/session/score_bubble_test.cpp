// Points given at a piece float up as a number in the piece's colour.
#include <gtest/gtest.h>

#include <vector>

#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/TextMesh.h"
#include "hud_support.h"
#include "session/ScoreBubble.h"
#include "session/SessionAssistant.h"

using namespace Korvane;

namespace {

// Bubbles are looked up under Slot::folder, the parent the slots share, so a bubble made anywhere
// else in the scene would go uncounted. With no board up the folder is null and the list comes
// back empty instead of failing.
class ChipScore : public HudTest {
  protected:
    static std::vector<ScoreBubble*> Bubbles() {
        return Slot::folder ? Slot::folder->GetComponentsInChildren<ScoreBubble>()
                            : std::vector<ScoreBubble*>{};
    }
    static const engine::TextMesh* Label(const ScoreBubble* b) { return b->text.get(); }
};

}  // namespace

TEST_F(ChipScore, SetScoreShowsTheRoundedPointsInThePiecesColour) {
    auto level = QuietLevel(FieldTarget::Color, Limitation::Moves, 20);
    *level->countOfEachTargetCount = {40, 0, 0, 0, 0, 0};
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(RunToPage("Field"));
    Step(90);  // earlier bubbles, if any, have gone
    ASSERT_TRUE(Bubbles().empty());

    struct Case {
        int x, y;
        float units;
        const char* shown;
    };
    // One unit is worth 100 points: 1 gives 100 and 0.3 gives 30. The last case lands on a half,
    // 0.125 * 100 = 12.5, and must come out as 12, so a half is not rounded up here.
    for (const Case k : {Case{1, 1, 1.f, "100"}, Case{2, 2, 0.3f, "30"}, Case{3, 1, 0.125f, "12"}}) {
        Chip* chip = ChipAt(k.x, k.y);
        // The colour checks below index ScoreBubble::colors with the piece's id, so a piece
        // without a colour must stop the test here.
        ASSERT_TRUE(chip && chip->IsColored());
        const int before = SessionAssistant::main->score;
        chip->SetScore(k.units);
        Step();
        const auto bubbles = Bubbles();
        ASSERT_EQ(bubbles.size(), 1u) << k.shown;
        const engine::TextMesh* label = Label(bubbles[0]);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text, k.shown);
        // The session's gain is compared as text with the same string as the label, so the number
        // shown and the points counted must be rounded alike.
        EXPECT_EQ(std::to_string(SessionAssistant::main->score - before), k.shown);
        EXPECT_EQ(label->color.r, ScoreBubble::colors[chip->id].r) << k.shown;
        EXPECT_EQ(label->color.g, ScoreBubble::colors[chip->id].g) << k.shown;
        EXPECT_EQ(label->color.b, ScoreBubble::colors[chip->id].b) << k.shown;
        // It starts at the piece.
        const engine::Vector3 at = bubbles[0]->transform()->position(), piece = chip->transform()->position();
        // Only x is compared: a frame has already run, and the motion of the bubble is upwards.
        EXPECT_NEAR(at.x, piece.x, 1e-3f);
        // The bubble must be gone before the next case, which again expects exactly one on the
        // board.
        Step(90);
        EXPECT_TRUE(Bubbles().empty()) << "the bubble leaves after its motion";
    }
}

TEST_F(ChipScore, PointsGivenAtACellShowTheirNumberToo) {
    auto level = QuietLevel(FieldTarget::Color, Limitation::Moves, 20);
    *level->countOfEachTargetCount = {40, 0, 0, 0, 0, 0};
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(RunToPage("Field"));
    Step(90);
    ASSERT_TRUE(Bubbles().empty());
    Slot* cell = Slot::GetSlot(2, 3);
    ASSERT_NE(cell, nullptr);
    const int before = SessionAssistant::main->score;
    // This goes through the cell rather than its piece, and one unit must still be worth the same
    // 100 points.
    cell->SetScore(1.f);  // as a crate or a weed scores its cell
    Step();
    const auto bubbles = Bubbles();
    ASSERT_EQ(bubbles.size(), 1u);
    ASSERT_TRUE(Label(bubbles[0]));
    EXPECT_EQ(Label(bubbles[0])->text, "100");
    EXPECT_EQ(SessionAssistant::main->score - before, 100);
}
