#include <algorithm>
#include <set>

#include "engine/GameObject.h"
#include "pieces/SimpleBomb.h"
#include "pieces/special_support.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

class SimpleBombTest : public SpecialTest {};

// The explosion's pattern around (x, y), clipped to the 9 x 9 board.
Cells Pattern(int x, int y) {
    Cells out;
    const std::pair<int, int> offsets[] = {{0, 1},  {1, 1},  {1, 0}, {1, -1}, {0, -1}, {-1, -1},
                                           {-1, 0}, {-1, 1}, {0, 2}, {0, -2}, {2, 0},  {-2, 0}};
    for (auto [dx, dy] : offsets)
        if (x + dx >= 0 && x + dx < 9 && y + dy >= 0 && y + dy < 9) out.insert({x + dx, y + dy});
    return out;
}

}  // namespace

namespace {
struct SimpleBombCase {
    int x, y;
    size_t cells;
};
class SimpleBombAt : public SimpleBombTest, public ::testing::WithParamInterface<SimpleBombCase> {};
}  // namespace

// The own cell first; one frame later the twelve cells around it (clipped at the edges), all in
// the same frame, and nothing else.
TEST_P(SimpleBombAt, HitsItsCellThenTwelveCellsOneFrameLater) {
    const SimpleBombCase& k = GetParam();
    SCOPED_TRACE(::testing::Message() << "bomb at " << k.x << "," << k.y);
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* bomb = Make(k.x, k.y, "SimpleBomb");
    const auto layers = LayersEverywhere();
    bomb->DestroyChip();
    ASSERT_GT(StepUntil([&] { return FirstHit(layers) >= 0; }), 0);
    const long own = FirstHit(layers);
    EXPECT_EQ(HitIn(layers, own), (Cells{{k.x, k.y}}));
    Step(3);
    const Cells ring = HitIn(layers, own + 1);
    EXPECT_EQ(ring, Pattern(k.x, k.y));
    EXPECT_EQ(ring.size(), k.cells);
    for (long f = own + 2; f <= own + 3; ++f) EXPECT_TRUE(HitIn(layers, f).empty()) << "frame +" << f - own;
}

INSTANTIATE_TEST_SUITE_P(SimpleBombTest, SimpleBombAt,
                         ::testing::Values(SimpleBombCase{4, 4, 12}, SimpleBombCase{0, 0, 5},
                                           SimpleBombCase{8, 4, 8}, SimpleBombCase{4, 8, 8}),
                         [](const ::testing::TestParamInfo<SimpleBombCase>& i) {
                             return "at" + std::to_string(i.param.x) + "x" + std::to_string(i.param.y);
                         });

// Next to the blast an ultra colour bomb is left alone; a stone two cells away goes; a block two
// cells away takes a hit without force.
TEST_F(SimpleBombTest, SparesUltraBombTakesStoneHitsBlocksWithoutForce) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* bomb = Make(4, 4, "SimpleBomb");
    engine::Ref<Chip> ultra = Make(5, 5, "UltraColorBomb");
    engine::Ref<Chip> stone = Make(4, 6, "Stone");
    RecordingBlock* block = AddBlock(2, 4);
    Watch watch;
    bomb->DestroyChip();
    Step(30);

    ASSERT_TRUE(ultra);
    EXPECT_FALSE(ultra->destroying);
    EXPECT_TRUE(watch.Hit(4, 6)) << "stone two cells above";
    ASSERT_EQ(block->hits.size(), 1u);
    EXPECT_FALSE(block->hits[0].force);
    for (auto [x, y] : Pattern(4, 4))
        if (!(x == 5 && y == 5) && !(x == 2 && y == 4)) {
            EXPECT_TRUE(watch.Hit(x, y)) << x << "," << y;
        }
    EXPECT_FALSE(watch.Hit(6, 6));
    EXPECT_FALSE(watch.Hit(4, 7));
}

// Two bombs: the radius-3 diamond in one frame, ultra colour bombs and blocks inside it struck
// (blocks with force), nothing outside, and the bomb itself removed only at the end.
TEST_F(SimpleBombTest, MixHitsTheDiamondOfRadiusThreeInOneFrame) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* moved = Make(4, 3, "SimpleBomb");
    engine::Ref<Chip> primary = Make(4, 4, "SimpleBomb");
    engine::Ref<Chip> ultra = Make(4, 7, "UltraColorBomb");
    RecordingBlock* block = AddBlock(6, 5);
    const auto layers = LayersEverywhere();
    Watch watch;
    MixPieces(moved, primary.get());

    ASSERT_GT(StepUntil([&] { return FirstHit(layers) >= 0; }), 0);
    const long frame = FirstHit(layers);
    Cells diamond;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            if (std::abs(x - 4) + std::abs(y - 4) <= 3 && !(x == 6 && y == 5)) diamond.insert({x, y});
    EXPECT_EQ(HitIn(layers, frame), diamond);
    EXPECT_EQ(diamond.size(), 24u);  // 25 cells, one of them the block's
    ASSERT_EQ(block->hits.size(), 1u);
    EXPECT_TRUE(block->hits[0].force);
    EXPECT_TRUE(ultra && ultra->destroying) << "ultra colour bomb inside the diamond";
    EXPECT_FALSE(watch.Hit(4, 8));
    EXPECT_FALSE(watch.Hit(0, 0));
    ASSERT_TRUE(primary);
    EXPECT_FALSE(primary->destroyable);
    Step(20);
    // Hidden at the end, never set off by its own hit: no explosion of its own.
    EXPECT_EQ(engine::GameObject::Find("RLineEffect"), nullptr);
    Step(120);
    EXPECT_FALSE(primary) << "the bomb is gone at the end of its mix";
}

// Bombs side by side set each other off, and their endangered lists hold each piece once.
TEST_F(SimpleBombTest, NeighbouringBombsChainAndListEachPieceOnce) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* a = Make(4, 4, "SimpleBomb");
    engine::Ref<Chip> b = Make(5, 4, "SimpleBomb");
    const std::vector<Chip*> d = a->GetDangeredChips({});
    std::set<Chip*> unique(d.begin(), d.end());
    EXPECT_EQ(unique.size(), d.size());
    EXPECT_EQ(d.size(), 12u);  // a's 3 x 3 and b's 3 x 3 overlap in six cells

    Watch watch;
    a->DestroyChip();
    Step(40);
    EXPECT_TRUE(watch.Hit(7, 4)) << "b's own reach";
    EXPECT_TRUE(watch.Hit(6, 5));
    EXPECT_FALSE(watch.Hit(7, 5));
}
