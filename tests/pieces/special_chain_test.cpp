#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Json.h"
#include "engine/Random.h"
#include "pieces/special_support.h"
#include "session/Mix.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

class SpecialChainTest : public SpecialTest {};

const char* const kKinds[] = {"SimpleBomb", "HLineBomb", "VLineBomb", "CrossBomb", "ColorBomb", "Ladybird"};

}  // namespace

namespace {
class SpecialBirthGuard : public SpecialChainTest, public ::testing::WithParamInterface<const char*> {};
}  // namespace

// A special piece made during an event is not set off by a blast of that same event; the next
// event that hits it sets it off.
TEST_P(SpecialBirthGuard, KeepsANewPieceThroughItsEvent) {
    const char* kind = GetParam();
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

INSTANTIATE_TEST_SUITE_P(SpecialChainTest, SpecialBirthGuard, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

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

namespace {
// The rows of the game's mix table, read from the scene data as the game reads them.
std::vector<Mix> MixRows() {
    std::ifstream in(std::string(ZF_DEFAULT_DATA_DIR) + "/scene/catalogue.json");
    const auto doc = engine::ParseJson(in);
    std::vector<Mix> rows;
    if (doc.is_discarded() || !doc.contains("mixes")) return rows;
    for (const auto& m : doc["mixes"]) {
        Mix row;
        row.pair = Pair<std::string>(m["pair"][0].get<std::string>(), m["pair"][1].get<std::string>());
        row.function = m["function"].get<std::string>();
        rows.push_back(row);
    }
    return rows;
}

class SpecialMixRow : public SpecialChainTest, public ::testing::WithParamInterface<size_t> {};
}  // namespace

TEST_F(SpecialChainTest, TheMixTableIsTheOneTheRowsAreReadFrom) {
    const std::vector<Mix> rows = MixRows();
    ASSERT_FALSE(rows.empty());
    const std::vector<Mix>& table = SessionAssistant::main->mixes;
    ASSERT_EQ(table.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(table[i].pair.a, rows[i].pair.a) << "row " << i;
        EXPECT_EQ(table[i].pair.b, rows[i].pair.b) << "row " << i;
        EXPECT_EQ(table[i].function, rows[i].function) << "row " << i;
    }
}

// Every row of the mix table, swapped by the player on a quiet board: the primary answers the
// row's operation, the move is charged once, the pair leaves the board and the board settles.
TEST_P(SpecialMixRow, RunsToTheEnd) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    const std::vector<Mix>& rows = SessionAssistant::main->mixes;
    ASSERT_LT(GetParam(), rows.size());
    const Mix row = rows[GetParam()];
    SCOPED_TRACE(row.pair.a + " + " + row.pair.b + " -> " + row.function);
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
    if (!placesOnly) {
        EXPECT_GT(SessionAssistant::main->score, score) << "the mix struck something";
    }
    ExpectQuietBoard();
}

INSTANTIATE_TEST_SUITE_P(SpecialChainTest, SpecialMixRow, ::testing::Range<size_t>(0, MixRows().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                             static const std::vector<Mix> rows = MixRows();
                             std::string name = "row" + std::to_string(i.param) + "_" + rows[i.param].pair.a +
                                                "_" + rows[i.param].pair.b;
                             return name;
                         });
