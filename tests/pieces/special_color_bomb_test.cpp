#include <cctype>
#include <map>
#include <set>

#include "engine/GameObject.h"
#include "pieces/ColorBomb.h"
#include "pieces/Lightning.h"
#include "pieces/UltraColorBomb.h"
#include "pieces/special_support.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

class ColorBombTest : public SpecialTest {
  protected:
    static std::vector<Lightning*> Lightnings() {
        return Slot::folder ? Slot::folder->GetComponentsInChildren<Lightning>(true)
                            : std::vector<Lightning*>{};
    }
    // Pieces of a kind standing on cells, by colour.
    static std::multiset<int> Kinds(const std::string& kind) {
        std::multiset<int> out;
        for (const auto& [c, s] : Slot::all)
            if (Chip* p = s->chip; p && p->chipType == kind) out.insert(p->id);
        return out;
    }
};

}  // namespace

namespace {
class ColorBombOfColour : public ColorBombTest, public ::testing::WithParamInterface<int> {};
}  // namespace

// Going off, a colour bomb strikes the pieces of its colour and only them; of a colour the board
// does not hold, it strikes nothing and only plays its death.
TEST_P(ColorBombOfColour, StrikesEveryPieceOfItsColourAndNothingElse) {
    const int color = GetParam();
    SCOPED_TRACE(::testing::Message() << "colour " << color);
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    engine::Ref<Chip> bomb = Make(4, 4, "ColorBomb", color);
    Watch watch;
    int sameColour = 0;
    for (const auto& [c, s] : Slot::all)
        if (s->chip && s->chip.get() != bomb.get() && s->chip->id == color) ++sameColour;
    bomb->DestroyChip();
    if (sameColour > 0) {
        // Lightning to every piece of the colour first, then the strikes.
        ASSERT_GT(StepUntil([&] { return watch.Reached().size() > 1; }), 0);
        EXPECT_EQ(static_cast<int>(Lightnings().size()), sameColour);
        ASSERT_GT(StepUntil([&] { return !bomb || !bomb->busy; }), 0);
    } else {
        Step(30);
        EXPECT_TRUE(Lightnings().empty());
    }
    EXPECT_EQ(static_cast<int>(watch.Reached().size()), sameColour + 1);
    for (const int2 c : watch.Reached())
        if (!(c.x == 4 && c.y == 4)) {
            EXPECT_EQ(watch.Piece(c.x, c.y) ? watch.Piece(c.x, c.y)->id : color, color);
        }
    Step(60);
    EXPECT_FALSE(bomb) << "the bomb is gone";
}

INSTANTIATE_TEST_SUITE_P(ColorBombTest, ColorBombOfColour, ::testing::Values(2, 5),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "colour" + std::to_string(i.param);
                         });

namespace {
struct ColorMixCase {
    const char* level;
    const char* secondary;
    size_t made;
    bool stay;
};
class ColorBombMix : public ColorBombTest, public ::testing::WithParamInterface<ColorMixCase> {};
}  // namespace

// Colour bomb with a special piece: one random simple piece of each colour the board holds becomes
// that special piece; they all go off, except ultra colour bombs, which stay.
TEST_P(ColorBombMix, ColorMixMakesOneSpecialPerColourPresent) {
    const ColorMixCase& k = GetParam();
    SCOPED_TRACE(::testing::Message() << k.secondary << " on " << k.level);
    ASSERT_TRUE(StartLevel(k.level));
    // At the top, so nothing falls while the mix picks and converts.
    Chip* moved = Make(4, 8, k.secondary);
    Chip* primary = Make(4, 7, "ColorBomb");
    std::map<std::pair<int, int>, int> colours;
    for (const auto& [c, s] : Slot::all)
        if (Chip* p = s->chip) colours[{c.x, c.y}] = p->id;
    MixPieces(moved, primary);
    const int events = SessionAssistant::main->eventCount;
    // The count moves on once every new piece is made, just before they are set off.
    ASSERT_GT(StepUntil([&] { return SessionAssistant::main->eventCount != events; }), 0);
    std::set<int> madeOn;
    size_t made = 0;
    for (const auto& [c, s] : Slot::all)
        if (Chip* p = s->chip; p && p->chipType == k.secondary) {
            ++made;
            madeOn.insert(colours[{c.x, c.y}]);
        }
    EXPECT_EQ(made, k.made);
    EXPECT_EQ(madeOn.size(), k.made) << "one per colour";
    Settle();
    EXPECT_EQ(Kinds(k.secondary).size(), k.stay ? k.made : 0u);
    ExpectQuietBoard();
}

INSTANTIATE_TEST_SUITE_P(
    ColorBombTest, ColorBombMix,
    ::testing::Values(ColorMixCase{"levels/special_3colors.json", "SimpleBomb", 3, false},
                      ColorMixCase{"levels/special_9x9.json", "HLineBomb", 5, false},
                      ColorMixCase{"levels/special_9x9.json", "UltraColorBomb", 5, true}),
    [](const ::testing::TestParamInfo<ColorMixCase>& i) {
        std::string n = std::string(i.param.secondary) + "_on_" + i.param.level;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Ultra colour bomb with another: every piece is struck (special pieces too, which go off) except
// stones, and the antifreeze flag is up from the start of the routine to its end.
TEST_F(ColorBombTest, UltraWithUltraStrikesAllButStonesUnderAntifreeze) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Make(0, 0, "Stone");
    Make(8, 8, "Stone");
    Make(3, 7, "Stone");
    engine::Ref<Chip> cross = Make(7, 1, "CrossBomb");
    // At the top, so nothing falls and matches while the bomb picks its targets.
    Chip* moved = Make(4, 8, "UltraColorBomb");
    engine::Ref<Chip> primary = Make(4, 7, "UltraColorBomb");
    const int pieces = static_cast<int>(Slot::all.size()) - 2;
    MixPieces(moved, primary.get());
    const int events = SessionAssistant::main->eventCount;

    bool flagDown = false;
    const int frames = StepUntil([&] {
        flagDown = flagDown || !SessionAssistant::main->isOnAntifreeze;
        return SessionAssistant::main->eventCount != events;
    });
    ASSERT_GT(frames, 0);
    EXPECT_FALSE(flagDown);
    const std::vector<Lightning*> lines = Lightnings();
    EXPECT_EQ(static_cast<int>(lines.size()), pieces - 3);
    for (Lightning* l : lines) {
        ASSERT_TRUE(l->end);
        Chip* target = l->end->GetComponent<Chip>();
        ASSERT_NE(target, nullptr);
        EXPECT_FALSE(target->IsStone());
    }
    while (primary) {
        EXPECT_TRUE(SessionAssistant::main->isOnAntifreeze);
        Step();
    }
    EXPECT_FALSE(cross) << "the cross bomb was struck and went off";
    Step();
    EXPECT_FALSE(SessionAssistant::main->isOnAntifreeze);
    Settle();
    ExpectQuietBoard();
}

// Ultra colour bomb with a line bomb: the simple pieces of that colour become line bombs of both
// directions at random.
TEST_F(ColorBombTest, UltraWithLineBombMakesBothDirections) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* moved = Make(4, 8, "VLineBomb");
    const int color = moved->id;
    Chip* primary = Make(4, 7, "UltraColorBomb");
    int simple = 0;
    for (const auto& [c, s] : Slot::all)
        if (Chip* p = s->chip; p && p->chipType == "SimpleChip" && p->id == color) ++simple;
    MixPieces(moved, primary);
    const int events = SessionAssistant::main->eventCount;
    ASSERT_GT(StepUntil([&] { return SessionAssistant::main->eventCount != events; }), 0);
    const auto h = Kinds("HLineBomb"), v = Kinds("VLineBomb");
    EXPECT_EQ(static_cast<int>(h.size() + v.size()), simple);
    EXPECT_GT(h.size(), 0u);
    EXPECT_GT(v.size(), 0u);
    for (int id : h) EXPECT_EQ(id, color);
    for (int id : v) EXPECT_EQ(id, color);
    Settle();
    ExpectQuietBoard();
}

// Set off on its own with no simple piece left, an ultra colour bomb does nothing and goes.
TEST_F(ColorBombTest, UltraAloneWithoutSimplePiecesJustGoes) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    for (const auto& [c, s] : Slot::all)
        if (!(c.x == 4 && c.y == 0) && !(c.x == 0 && c.y == 0)) Clear(c.x, c.y);
    engine::Ref<Chip> stone = Make(0, 0, "Stone");
    engine::Ref<Chip> ultra = Make(4, 0, "UltraColorBomb");
    ultra->DestroyChip();
    Settle();
    EXPECT_FALSE(ultra);
    ASSERT_TRUE(stone);
    EXPECT_FALSE(stone->destroying);
    EXPECT_TRUE(Lightnings().empty());
    ExpectQuietBoard();
}
