// Jam on a jam level: a group reaching from jam onto clean cells is worth more, and its pieces
// spread the jam they stood on.
#include <gtest/gtest.h>

#include "match_support.h"
#include "pieces/Jam.h"

using namespace Korvane;
using Korvane::testing::BoardOptions;
using Korvane::testing::MatchTest;

namespace {

class JamLevel : public MatchTest {
  protected:
    // Paints the cell as the jam layer would (the layer's own pictures come with the obstacles).
    static void Paint(int x, int y, const std::string& type) {
        Slot* s = CellAt(x, y);
        auto* go = engine::GameObject::Create("Jam", s->transform());
        Jam* j = go->AddComponent<Jam>();
        j->type = type;
        j->slot = s;
        s->jam = j;
    }
    bool StartJamBoard(FieldTarget target = FieldTarget::Jam | FieldTarget::Score) {
        BoardOptions o;
        o.target = target;
        return StartBoard({"- - - - -", "R R R R -"}, o);
    }
    int Potential() { return session()->MatchAnaliz(CellAt(0, 0))->potential; }
};

}  // namespace

TEST_F(JamLevel, AGroupPartlyOnJamIsWorthTenPerCleanPiece) {
    ASSERT_TRUE(StartJamBoard());
    const int plain = Potential();
    Paint(0, 0, "Jam A");
    Paint(1, 0, "Jam A");
    // Every piece of the group counts its own cell's pull for jam too (+100 for a clean cell); the
    // group bonus is on top: (4 - 2) x 10.
    std::optional<Solution> s = session()->MatchAnaliz(CellAt(0, 0));
    ASSERT_TRUE(s);
    int pieces = 0;
    for (Chip* c : s->chips) pieces += c->GetPotencial();
    EXPECT_EQ(s->potential, pieces + 20);
    EXPECT_LT(pieces, plain) << "pieces on jam are worth less to the goal";

    // Wholly on jam: no bonus.
    Paint(2, 0, "Jam A");
    Paint(3, 0, "Jam A");
    s = session()->MatchAnaliz(CellAt(0, 0));
    pieces = 0;
    for (Chip* c : s->chips) pieces += c->GetPotencial();
    EXPECT_EQ(s->potential, pieces);
}

TEST_F(JamLevel, NoBonusWhenTheLevelDoesNotAskForJam) {
    ASSERT_TRUE(StartJamBoard(FieldTarget::Score));
    const int plain = Potential();
    Paint(0, 0, "Jam A");
    EXPECT_EQ(Potential(), plain);
}

TEST_F(JamLevel, APieceOnJamASpreadsItOverTheGroup) {
    ASSERT_TRUE(StartJamBoard());
    Paint(2, 0, "Jam A");
    std::vector<Solution> all = session()->FindSolutions();
    std::vector<Chip*> group = all.front().chips;
    session()->MatchSolutions(all);
    for (Chip* c : group) EXPECT_EQ(c->jamType, "Jam A");
}

TEST_F(JamLevel, JamBAloneSpreadsNothingOutsideADuel) {
    ASSERT_TRUE(StartJamBoard());
    Paint(2, 0, "Jam B");
    std::vector<Solution> all = session()->FindSolutions();
    std::vector<Chip*> others;
    for (Chip* c : all.front().chips)
        if (c != At(2, 0)) others.push_back(c);
    ASSERT_EQ(others.size(), 3u);
    session()->MatchSolutions(all);
    // (The piece on the jam takes its own cell's kind as it is destroyed.)
    for (Chip* c : others) EXPECT_EQ(c->jamType, "");
}
