#include "engine/Random.h"
#include "pieces/special_support.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

class SpecialChainTest : public SpecialTest {};

const char* const kKinds[] = {"SimpleBomb", "HLineBomb", "VLineBomb", "CrossBomb", "ColorBomb", "Ladybird"};

}  // namespace

// A special piece made during an event is not set off by a blast of that same event; the next
// event that hits it sets it off.
TEST_F(SpecialChainTest, BirthGuardKeepsANewPieceThroughItsEvent) {
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
        Chip* blast = Make(4, 4, "SimpleBomb");
        blast->DestroyChip();
        Step(2);
        // Born now, beside the bomb that is about to go off, in the same event.
        engine::Ref<Chip> born = FieldAssistant::main->AddPowerup({5, 4}, kind);
        ASSERT_TRUE(born);
        const int event = SessionAssistant::main->eventCount;
        Step(20);
        ASSERT_EQ(SessionAssistant::main->eventCount, event) << "nothing else moved the count on";
        ASSERT_TRUE(born) << "survived the blast";
        EXPECT_FALSE(born->destroying);
        EXPECT_EQ(born->slot.get(), Cell(5, 4));
        EXPECT_FALSE(born->busy);

        SessionAssistant::main->EventCounter();
        born->DestroyChip();
        Step();
        EXPECT_TRUE(!born || born->destroying) << "goes off in a later event";
        Settle();
        EXPECT_FALSE(born);
        ExpectQuietBoard();
    }
}

// A board of special pieces set off by one player swap of two ultra colour bombs: everything goes
// off in turn, and the board comes to rest with nothing busy and nothing reserved.
TEST_F(SpecialChainTest, BoardOfSpecialsSettlesAfterOneMix) {
    ASSERT_TRUE(StartLevel("levels/special_12x12.json"));
    for (const auto& [c, s] : Slot::all) {
        if ((c.x + c.y) % 2 == 0) continue;
        Make(c.x, c.y, kKinds[engine::Random::Range(0, 6)]);
    }
    Make(3, 5, "UltraColorBomb");
    Make(8, 9, "UltraColorBomb");
    Chip* a = Make(6, 6, "UltraColorBomb");
    Chip* b = Make(6, 7, "UltraColorBomb");
    const int moves = SessionAssistant::main->movesCount;
    SessionAssistant::main->SwapByPlayer(a, b, false, false);
    Step(30);
    EXPECT_EQ(SessionAssistant::main->movesCount, moves - 1) << "a mix costs one move";
    const int frames = Settle(60 * 120);
    EXPECT_LT(frames, 60 * 120) << "the chain settles";
    ExpectQuietBoard();
    int left = 0;
    for (const auto& [c, s] : Slot::all) left += s->chip ? 1 : 0;
    EXPECT_LT(left, 20) << "the chain cleared the board";
}

// Every row of the mix table, swapped by the player on a quiet board: the primary answers the
// row's operation, the move is charged once, the pair leaves the board and the board settles.
TEST_F(SpecialChainTest, EveryMixRowRunsToTheEnd) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    const std::vector<Mix> rows = SessionAssistant::main->mixes;
    ASSERT_FALSE(rows.empty());
    for (const Mix& row : rows) {
        SCOPED_TRACE(row.pair.a + " + " + row.pair.b + " -> " + row.function);
        TearDown();
        SetUp();
        ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
        engine::Ref<Chip> primary = Make(4, 4, row.pair.a);
        engine::Ref<Chip> other = Make(4, 5, row.pair.b);
        ASSERT_TRUE(primary && other);
        const int moves = SessionAssistant::main->movesCount;
        const int score = SessionAssistant::main->score;
        SessionAssistant::main->SwapByPlayer(other.get(), primary.get(), false, false);
        Settle(60 * 60);
        EXPECT_EQ(SessionAssistant::main->movesCount, moves - 1);
        EXPECT_FALSE(primary);
        EXPECT_FALSE(other);
        // A colour bomb with an ultra colour bomb only places new ultra bombs.
        const bool placesOnly = row.function == "ColorMix" && row.pair.b == "UltraColorBomb";
        if (!placesOnly) EXPECT_GT(SessionAssistant::main->score, score) << "the mix struck something";
        ExpectQuietBoard();
    }
}
