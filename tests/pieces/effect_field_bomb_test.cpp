#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board/ContentAssistant.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "pieces/BombFx.h"
#include "pieces/FieldBombs.h"
#include "pieces/Lightning.h"
#include "pieces/special_support.h"
#include "profile/ProjectParameters.h"
#include "services/AudioAssistant.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

class FieldBombTest : public SpecialTest {
  protected:
    // Only the bomb and the pieces act: no matching of what falls into the holes.
    FieldBombTest() { boardOnly = true; }

    static std::vector<Lightning*> Lightnings() {
        return Slot::folder ? Slot::folder->GetComponentsInChildren<Lightning>(true)
                            : std::vector<Lightning*>{};
    }

    // The session's way of dropping it.
    FieldBombs* Drop() {
        FieldBombs* b = game.content->GetItem<FieldBombs>("FieldBombs");
        EXPECT_NE(b, nullptr);
        return b;
    }

    static std::set<std::pair<int, int>> CellsOfColour(int id) {
        std::set<std::pair<int, int>> out;
        for (const auto& [c, s] : Slot::all)
            if (Chip* p = s->chip; p && p->id == id) out.insert({c.x, c.y});
        return out;
    }

    static std::set<std::pair<int, int>> AsSet(const std::vector<int2>& v) {
        std::set<std::pair<int, int>> out;
        for (const int2 c : v) out.insert({c.x, c.y});
        return out;
    }
};

}  // namespace

namespace {
class FieldBombSeed : public FieldBombTest, public ::testing::WithParamInterface<uint64_t> {
  protected:
    FieldBombSeed() { seed = GetParam(); }
};
}  // namespace

// The bomb picks the colour of a simple piece, draws lightning to every piece of it, then strikes
// exactly those pieces; the watchdog is paused while it works and it removes itself afterwards.
TEST_P(FieldBombSeed, StrikesEveryPieceOfOneColourAndNothingElse) {
    const uint64_t s = GetParam();
    SCOPED_TRACE(::testing::Message() << "seed " << s);
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    AudioAssistant::ClearPlayedEffects();
    Watch watch;
    const int events = SessionAssistant::main->eventCount;
    engine::Ref<FieldBombs> bomb = Drop();
    Step();
    ASSERT_TRUE(bomb);
    const int id = bomb->chosenId;
    ASSERT_GE(id, 0);
    ASSERT_LT(id, 6);
    const auto expected = CellsOfColour(id);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(bomb->transform()->parent(), Slot::folder->transform);
    EXPECT_TRUE(SessionAssistant::main->isOnAntifreeze);
    const auto& played = AudioAssistant::PlayedEffects();
    EXPECT_EQ(std::count(played.begin(), played.end(), "RainbowHeartCrush"), 1);

    size_t mostLightning = 0;
    bool struckBeforeAllLinked = false;
    while (bomb) {
        Step();
        mostLightning = std::max(mostLightning, Lightnings().size());
        if (!watch.Reached().empty() && mostLightning < expected.size()) struckBeforeAllLinked = true;
        if (bomb) {
            EXPECT_TRUE(SessionAssistant::main->isOnAntifreeze);
        }
        ASSERT_LT(engine::Time::frameCount, 100000);
    }
    EXPECT_EQ(mostLightning, expected.size());
    EXPECT_FALSE(struckBeforeAllLinked);
    EXPECT_FALSE(SessionAssistant::main->isOnAntifreeze);
    EXPECT_EQ(SessionAssistant::main->eventCount, events + 1);
    EXPECT_EQ(AsSet(watch.Reached()), expected);
    Step(60);
    EXPECT_TRUE(Lightnings().empty()) << "the lines fade once their pieces are gone";
}

INSTANTIATE_TEST_SUITE_P(FieldBombTest, FieldBombSeed, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<uint64_t>& i) {
                             return "seed" + std::to_string(i.param);
                         });

// A special piece of the chosen colour is struck too, and it goes off: a line bomb takes its row.
TEST_F(FieldBombTest, SpecialPiecesOfTheColourGoOff) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    engine::Ref<FieldBombs> bomb = Drop();
    Step();
    const int id = bomb->chosenId;
    ASSERT_GE(id, 0);
    // A bottom cell (pieces there do not fall away before the wave) that the bomb's scan has not
    // reached yet: it is still waiting on the first cell of its colour.
    std::vector<int2> order;
    for (const auto& [c, s] : Slot::all) order.push_back(c);
    size_t first = 0;
    while (first < order.size() &&
           !(Slot::GetSlot(order[first])->chip && Slot::GetSlot(order[first])->chip->id == id))
        ++first;
    int2 where{-1, -1};
    for (size_t i = first + 1; i < order.size(); ++i)
        if (order[i].y == 0 && Slot::GetSlot(order[i])->chip) where = order[i];
    ASSERT_GE(where.x, 0);
    Watch watch;
    Chip* line = FieldAssistant::main->AddPowerup(where, "HLineBomb");
    ASSERT_NE(line, nullptr);
    line->id = id;
    engine::Ref<Chip> bombPiece = line;
    ASSERT_GT(StepUntil([&] { return !bomb; }, 2000), 0);
    ASSERT_GT(StepUntil([&] { return !bombPiece; }, 600), 0) << "the line bomb never went off";
    for (int x = 0; x < BombFx::Width(); ++x) {
        if (x == where.x || !watch.Piece(x, 0)) continue;
        EXPECT_TRUE(watch.Hit(x, 0)) << "row cell " << x << " not reached";
    }
}

// With no simple piece to take a colour from, the bomb strikes nothing and goes.
TEST_F(FieldBombTest, NoSimplePieceMeansNoStrike) {
    ASSERT_TRUE(StartLevel(PlainLevel(3, 3)));
    AudioAssistant::ClearPlayedEffects();
    engine::Ref<FieldBombs> bomb = Drop();
    Step();
    EXPECT_EQ(bomb ? bomb->chosenId : -1, -1);
    Step();
    EXPECT_FALSE(bomb);
    EXPECT_FALSE(SessionAssistant::main->isOnAntifreeze);
    EXPECT_TRUE(Lightnings().empty());
    const auto& played = AudioAssistant::PlayedEffects();
    EXPECT_EQ(std::count(played.begin(), played.end(), "RainbowHeartCrush"), 0);
}

// A bomb removed half-way (the board going away) does not leave the watchdog paused.
TEST_F(FieldBombTest, RemovedHalfWayReleasesTheWatchdog) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    engine::Ref<FieldBombs> bomb = Drop();
    Step(3);
    ASSERT_TRUE(bomb);
    ASSERT_TRUE(SessionAssistant::main->isOnAntifreeze);
    engine::Destroy(bomb->gameObject);
    Step();
    EXPECT_FALSE(bomb);
    EXPECT_FALSE(SessionAssistant::main->isOnAntifreeze);
}

namespace {
class FieldBombSessionTest : public SpecialTest {};
}  // namespace

// On a timed level a full gauge makes the session drop the bomb once the board is idle; the gauge
// starts again from zero.
TEST_F(FieldBombSessionTest, FullGaugeDropsTheBombOnATimedLevel) {
    auto level = ReadLevel(FixturePath("levels/special_9x9.json"));
    ASSERT_TRUE(level);
    level->limitation = Limitation::Time;
    level->limit = 120;
    ASSERT_TRUE(StartLevel(level));
    Settle();
    SessionAssistant& s = *SessionAssistant::main;
    s.bombsCount = static_cast<float>(ProjectParameters::main->bombs_max);
    Watch watch;
    auto bombs = [] { return Slot::folder->GetComponentsInChildren<FieldBombs>(true).size(); };
    ASSERT_GT(StepUntil([&] { return bombs() == 1; }, 200), 0) << "no field bomb within two seconds";
    ASSERT_GT(StepUntil([&] { return bombs() == 0; }, 2000), 0);
    EXPECT_FALSE(watch.Reached().empty());
    // The gauge starts again, and no second bomb follows while it refills.
    EXPECT_LT(s.bombsCount, static_cast<float>(ProjectParameters::main->bombs_max));
    EXPECT_FALSE(s.isOnAntifreeze);
    Step(180);
    EXPECT_EQ(bombs(), 0u);
}
