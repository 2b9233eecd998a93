#include <cctype>
#include <cstdlib>

#include "engine/GameObject.h"
#include "pieces/CrossBomb.h"
#include "pieces/special_support.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

class LineBombTest : public SpecialTest {};

bool Inside(int x, int y) { return x >= 0 && x < 9 && y >= 0 && y < 9; }

}  // namespace

namespace {
struct LineWaveCase {
    const char* level;
    const char* kind;
    int x, y, dx, dy;
};
class LineBombWave : public LineBombTest, public ::testing::WithParamInterface<LineWaveCase> {};
}  // namespace

// From the board's edge the wave needs as many steps as the board is long: one cell further per
// step, over holes, and a last step that finds nothing left inside and ends the wave.
TEST_P(LineBombWave, WaveRunsOneStepPerCellAcrossTheBoardAndOverHoles) {
    const LineWaveCase& k = GetParam();
    SCOPED_TRACE(::testing::Message() << k.kind << " on " << k.level);
    ASSERT_TRUE(StartLevel(k.level));
    engine::Ref<Chip> bomb = Make(k.x, k.y, k.kind);
    const Layers layers = LayersEverywhere();
    bomb->DestroyChip();
    long detached = -1;
    for (int i = 0; i < 200 && detached < 0; ++i) {
        Step();
        if (!bomb || !bomb->slot) detached = engine::Time::frameCount;
    }
    const long centre = FirstHitAt(layers, k.x, k.y);
    ASSERT_GE(centre, 0);
    const long first = FirstHitAt(layers, k.x + k.dx, k.y + k.dy);
    const long step = first - centre;
    ASSERT_GT(step, 0);
    int cells = 0;
    for (int d = 1; d < 9; ++d) {
        const int x = k.x + d * k.dx, y = k.y + d * k.dy;
        if (!Cell(x, y)) continue;  // a hole: passed over
        ++cells;
        EXPECT_EQ(FirstHitAt(layers, x, y), centre + d * step) << "distance " << d;
    }
    EXPECT_GE(cells, 6);
    // Steps 1..8 reach the far edge; step 9 finds both directions outside and ends the wave.
    EXPECT_EQ(detached, centre + 9 * step);
    for (const auto& [c, l] : layers)
        if ((k.dx ? c.second != k.y : c.first != k.x)) {
            EXPECT_TRUE(l->hitFrames.empty() || l->hitFrames.front() > detached)
                << "off the line " << c.first << "," << c.second;
        }
}

INSTANTIATE_TEST_SUITE_P(LineBombTest, LineBombWave,
                         ::testing::Values(LineWaveCase{"levels/special_9x9.json", "HLineBomb", 0, 8, 1, 0},
                                           LineWaveCase{"levels/special_holes.json", "HLineBomb", 0, 8, 1, 0},
                                           LineWaveCase{"levels/special_holes.json", "VLineBomb", 4, 0, 0,
                                                        1}),
                         [](const ::testing::TestParamInfo<LineWaveCase>& i) {
                             std::string n = std::string(i.param.kind) + "_on_" + i.param.level;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// A line bomb hit while it falls lands in its cell before its wave starts, and the wave runs
// along the row it landed in.
TEST_F(LineBombTest, FallingBombLandsBeforeItsWave) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    engine::Ref<Chip> bomb = Make(4, 6, "HLineBomb");
    // A whole empty row: the row above falls straight instead of sliding sideways.
    for (int x = 0; x < 9; ++x) Clear(x, 5);
    ASSERT_GT(StepUntil([&] {
                  return bomb->slot.get() == Cell(4, 5) && bomb->transform()->localPosition.y > 0.1f;
              }),
              0);
    const Layers layers = LayersEverywhere();
    bomb->DestroyChip();
    bool restedAtCentreHit = false;
    for (int i = 0; i < 120 && bomb; ++i) {
        Step();
        if (FirstHitAt(layers, 4, 5) == engine::Time::frameCount) {
            const auto p = bomb->transform()->localPosition;
            restedAtCentreHit = p.x == 0.f && p.y == 0.f;
        }
    }
    EXPECT_TRUE(restedAtCentreHit);
    EXPECT_GE(FirstHitAt(layers, 3, 5), 0);
    EXPECT_GE(FirstHitAt(layers, 8, 5), 0);
    EXPECT_LT(FirstHitAt(layers, 3, 6), 0) << "the row it fell from is not its row";
}

// An ultra colour bomb on the line stays; another special piece on it goes off.
TEST_F(LineBombTest, UltraBombOnTheLineStaysOtherSpecialsGoOff) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* bomb = Make(4, 0, "VLineBomb");
    engine::Ref<Chip> ultra = Make(4, 3, "UltraColorBomb");
    engine::Ref<Chip> area = Make(4, 6, "SimpleBomb");
    const Layers layers = LayersEverywhere();
    bomb->DestroyChip();
    Step(90);
    ASSERT_TRUE(ultra);
    EXPECT_FALSE(ultra->destroying);
    EXPECT_FALSE(area) << "the area bomb went off and is gone";
    EXPECT_GE(FirstHitAt(layers, 5, 6), 0) << "its blast beside the line";
    EXPECT_GE(FirstHitAt(layers, 6, 6), 0);
}

// Two line bombs: a four-way wave from the primary's cell, with both line effects shown.
TEST_F(LineBombTest, LineMixRunsFourWaysWithBothEffects) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* moved = Make(4, 5, "VLineBomb");
    Chip* primary = Make(4, 4, "HLineBomb");
    const Layers layers = LayersEverywhere();
    MixPieces(moved, primary);
    Step(2);
    EXPECT_NE(engine::GameObject::Find("HLineEffect"), nullptr);
    EXPECT_NE(engine::GameObject::Find("VLineEffect"), nullptr);
    Step(60);
    const long centre = FirstHitAt(layers, 4, 4);
    ASSERT_GE(centre, 0);
    const long step = FirstHitAt(layers, 5, 4) - centre;
    ASSERT_GT(step, 0);
    for (int d = 1; d <= 4; ++d) {
        EXPECT_EQ(FirstHitAt(layers, 4 + d, 4), centre + d * step);
        EXPECT_EQ(FirstHitAt(layers, 4 - d, 4), centre + d * step);
        EXPECT_EQ(FirstHitAt(layers, 4, 4 + d), centre + d * step);
        EXPECT_EQ(FirstHitAt(layers, 4, 4 - d), centre + d * step);
    }
    EXPECT_LT(FirstHitAt(layers, 5, 5), 0);
    EXPECT_LT(FirstHitAt(layers, 2, 7), 0);
}

// Cross bomb with a line bomb: eight directions, one cell further per step.
TEST_F(LineBombTest, CrossMixRunsEightWays) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* moved = Make(3, 4, "HLineBomb");
    Chip* primary = Make(4, 4, "CrossBomb");
    const Layers layers = LayersEverywhere();
    MixPieces(moved, primary);
    Step(60);
    const long centre = FirstHitAt(layers, 4, 4);
    ASSERT_GE(centre, 0);
    const long step = FirstHitAt(layers, 5, 5) - centre;
    ASSERT_GT(step, 0);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            const int dx = x - 4, dy = y - 4;
            const bool onRay = dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy);
            const int d = std::max(std::abs(dx), std::abs(dy));
            if (d == 0) continue;
            if (onRay) {
                EXPECT_EQ(FirstHitAt(layers, x, y), centre + d * step) << x << "," << y;
            } else {
                EXPECT_LT(FirstHitAt(layers, x, y), 0) << x << "," << y;
            }
        }
}

// Line or cross bomb with an area bomb: the 3 x 3 ring, then arms three cells wide for distances
// 2 to 11 whatever the board's size; cells beyond the edge are skipped.
TEST_F(LineBombTest, CrossSimpleMixIsThreeWideAndElevenLong) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* moved = Make(2, 4, "SimpleBomb");
    engine::Ref<Chip> primary = Make(1, 4, "HLineBomb");
    const Layers layers = LayersEverywhere();
    MixPieces(moved, primary.get());
    long hidden = -1;
    for (int i = 0; i < 120 && hidden < 0; ++i) {
        Step();
        if (!primary || primary->destroying) hidden = engine::Time::frameCount;
    }
    const long ring = FirstHit(layers);
    ASSERT_GE(ring, 0);
    Cells expectRing;
    for (int x = 0; x <= 2; ++x)
        for (int y = 3; y <= 5; ++y) expectRing.insert({x, y});
    EXPECT_EQ(HitIn(layers, ring), expectRing);

    const long d2 = FirstHitAt(layers, 3, 4);
    const long step = FirstHitAt(layers, 4, 4) - d2;
    ASSERT_GT(step, 0);
    for (int d = 2; d <= 7; ++d) {
        Cells arms;
        auto add = [&](int x, int y) {
            if (Inside(x, y)) arms.insert({x, y});
        };
        for (int k = -1; k <= 1; ++k) {
            add(1 + d, 4 + k);
            add(1 - d, 4 + k);
            add(1 + k, 4 + d);
            add(1 + k, 4 - d);
        }
        EXPECT_EQ(HitIn(layers, d2 + (d - 2) * step), arms) << "distance " << d;
    }
    // Ten steps after the ring, the last one (distance 11) far beyond the board.
    EXPECT_EQ(hidden, d2 + 10 * step);
}
