#include "script/GoalBot.h"

#include <algorithm>
#include <map>
#include <set>

#include "board/Chip.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "pieces/Bag.h"
#include "pieces/Block.h"
#include "pieces/Candle.h"
#include "pieces/Chocolate.h"
#include "pieces/Glass.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "pieces/KeyBox.h"
#include "pieces/Weed.h"
#include "session/Mix.h"
#include "session/SessionAssistant.h"

namespace sim {

using namespace Korvane;

namespace {

// Worth of one thing a goal counts (a piece of a goal colour, an obstacle hit, a cell of jam won);
// the rest is scaled to it.
constexpr double kGoalHit = 10.0;
// An obstacle that no goal counts still stands in the way of the pieces.
constexpr double kOtherObstacle = 2.0;
constexpr double kSugarStep = 12.0;
constexpr double kSugarHome = 30.0;
// A special piece is worth what it will clear later, when it is set off.
constexpr double kLineMade = 8.0;
constexpr double kCrossMade = 10.0;
constexpr double kColourBombMade = 16.0;
constexpr double kLadybirdHit = 15.0;
constexpr double kHintWorth = 0.35;

bool Has(FieldTarget bit) {
    const LevelProfile* level = LevelProfile::main.get();
    return level && HasFlag(level->target, bit);
}

bool IsSpecial(const Chip* c) {
    return c->chipType != "SimpleChip" && c->chipType != "Sugar" && c->chipType != "Stone" &&
           c->chipType != "BunnyChip";
}

// The goal a block's kind counts towards.
FieldTarget GoalOf(IBlock* b) {
    if (dynamic_cast<Block*>(b)) return FieldTarget::Block;
    if (dynamic_cast<Chocolate*>(b)) return FieldTarget::Chocolate;
    if (dynamic_cast<Bag*>(b)) return FieldTarget::Bag;
    if (dynamic_cast<Weed*>(b)) return FieldTarget::Weed;
    if (dynamic_cast<Candle*>(b)) return FieldTarget::Candle;
    if (dynamic_cast<KeyBox*>(b)) return FieldTarget::Lollipop;
    return FieldTarget::None;
}

class Judge {
  public:
    explicit Judge(const SessionAssistant& s) : session(s) {}

    // Cells the swap's groups take, with the board swapped.
    void AddGroup(const Solution& g) {
        std::vector<Slot*> cells;
        for (Chip* c : g.chips)
            if (c && c->slot.get()) cells.push_back(c->slot.get());
        groups.push_back(cells);
        for (Slot* s : cells) Hit(s);
        const int n = static_cast<int>(cells.size());
        if (n >= 5)
            made += kColourBombMade;
        else if (g.h && g.v)
            made += kCrossMade;
        else if (n == 4)
            made += kLineMade;
        colourCount[g.id] += n;
    }

    // A special piece that goes off: what its blast reaches, as far as one can tell by looking.
    void SetOff(Chip* c, int partnerColour) {
        if (!c || !c->slot.get() || !setOff.insert(c).second) return;
        const int2 at = c->slot.get()->coord;
        const std::string& t = c->chipType;
        auto line = [&](bool row) {
            for (const auto& [coord, slot] : Slot::all)
                if (row ? coord.y == at.y : coord.x == at.x) Area(slot);
        };
        if (t == "HLineBomb") {
            line(true);
        } else if (t == "VLineBomb") {
            line(false);
        } else if (t == "CrossBomb") {
            line(true);
            line(false);
        } else if (t == "SimpleBomb") {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (Slot* s = Slot::GetSlot(at.x + dx, at.y + dy)) Area(s);
        } else if (t == "ColorBomb") {
            const int colour = partnerColour >= 0 ? partnerColour : MostCommonColour();
            for (const auto& [coord, slot] : Slot::all)
                if (Chip* p = slot->chip.get(); p && p->id == colour) Area(slot);
        } else if (t == "UltraColorBomb") {
            for (const auto& [coord, slot] : Slot::all) Area(slot);
        } else if (t == "Ladybird") {
            bonus += kLadybirdHit;
        }
    }

    double Total() {
        double v = made + bonus;
        // Pieces of the goal colours, as many as are still asked for.
        if (Has(FieldTarget::Color)) {
            std::map<int, int> byColour;
            for (Slot* s : hit)
                if (Chip* c = s->chip.get(); c && c->IsColored()) ++byColour[c->id];
            for (const auto& [id, n] : byColour)
                v += kGoalHit *
                     std::min(n, std::max(session.countOfEachTargetCount[static_cast<size_t>(id)], 0));
        }
        std::set<IBlock*> blocks;
        std::set<Slot*> stones;
        for (Slot* s : hit) {
            if (IBlock* b = s->block.get()) blocks.insert(b);
            if (IBiscuit* layer = s->biscuit.get()) {
                const bool glass = dynamic_cast<Glass*>(layer) != nullptr;
                v += Has(glass ? FieldTarget::Glass : FieldTarget::Biscuit) ? kGoalHit : kOtherObstacle;
            }
            if (Chip* c = s->chip.get()) {
                if (c->IsBossColor()) v += kGoalHit;
                if (c->IsBunny() && Has(FieldTarget::Bunny)) v += kGoalHit;
            }
        }
        // Matches reach beside them: blocks that break from a neighbour, stones.
        for (const auto& cells : groups)
            for (Slot* s : cells)
                for (Side d : {Side::Top, Side::Bottom, Side::Left, Side::Right}) {
                    Slot* n = (*s)[d];
                    if (!n || hit.contains(n)) continue;
                    if (IBlock* b = n->block.get(); b && b->CanBeCrushedByNearSlot()) blocks.insert(b);
                    if (Chip* c = n->chip.get(); c && c->IsStone()) stones.insert(n);
                }
        for (IBlock* b : blocks) {
            const FieldTarget goal = GoalOf(b);
            v += goal != FieldTarget::None && Has(goal) ? kGoalHit : kOtherObstacle;
        }
        if (Has(FieldTarget::Stone)) v += kGoalHit * static_cast<double>(stones.size());
        v += JamWon();
        v += SugarBroughtDown();
        // Everything else being equal, the points.
        return v + static_cast<double>(hit.size()) * 0.5;
    }

  private:
    void Hit(Slot* s) {
        if (!hit.insert(s).second) return;
        if (Chip* c = s->chip.get(); c && IsSpecial(c)) pendingSpecials.push_back(c);
    }
    void Area(Slot* s) { Hit(s); }

  public:
    // Specials caught in a group or a blast go off as well.
    void SetOffCaught() {
        while (!pendingSpecials.empty()) {
            Chip* c = pendingSpecials.back();
            pendingSpecials.pop_back();
            SetOff(c, -1);
        }
    }

  private:
    int MostCommonColour() const {
        std::map<int, int> n;
        for (const auto& [coord, slot] : Slot::all)
            if (Chip* c = slot->chip.get(); c && c->IsColored()) ++n[c->id];
        int best = 0, count = -1;
        for (const auto& [id, k] : n)
            if (k > count) best = id, count = k;
        return best;
    }

    // A group that touches the player's jam spreads it over its other cells.
    double JamWon() const {
        if (!Has(FieldTarget::Jam) && !Has(FieldTarget::Duel)) return 0.0;
        double v = 0.0;
        for (const auto& cells : groups) {
            int on = 0;
            for (Slot* s : cells) on += Jam::GetType(s) == "Jam A";
            if (on > 0) v += kGoalHit * static_cast<double>(cells.size() - static_cast<size_t>(on));
        }
        return v;
    }

    // Each cleared cell on a sugar piece's way down lets it fall one cell nearer its exit.
    double SugarBroughtDown() const {
        if (!Has(FieldTarget::SugarDrop)) return 0.0;
        double v = 0.0;
        for (const auto& [coord, slot] : Slot::all) {
            Chip* c = slot->chip.get();
            if (!c || c->chipType != "Sugar" || hit.contains(slot)) continue;
            int steps = 0, cleared = 0;
            bool exit = false;
            std::set<Slot*> seen{slot};
            for (Slot* s = slot; s && s->slotGravity;) {
                if (s->sugarDropSlot) {
                    exit = true;
                    break;
                }
                Slot* next = (*s)[s->slotGravity->gravityDirection];
                if (!next || !seen.insert(next).second) break;
                if (next->block && !hit.contains(next)) break;
                ++steps;
                cleared += hit.contains(next);
                s = next;
            }
            if (!exit) continue;
            v += kSugarStep * cleared;
            if (cleared > 0 && cleared >= steps) v += kSugarHome;
        }
        return v;
    }

    const SessionAssistant& session;
    std::set<Slot*> hit;
    std::vector<std::vector<Slot*>> groups;
    std::vector<Chip*> pendingSpecials;
    std::set<Chip*> setOff;
    std::map<int, int> colourCount;
    double made = 0.0;
    double bonus = 0.0;
};

}  // namespace

double GoalBot::Value(const Move& move) {
    SessionAssistant* s = SessionAssistant::main;
    Slot* from = Slot::GetSlot(move.from);
    Slot* to = Slot::GetSlot(move.to);
    if (!s || !from || !to || !from->chip.get() || !to->chip.get()) return 0.0;
    Chip* a = from->chip.get();
    Chip* b = to->chip.get();
    Judge judge(*s);
    // Two specials swapped together go off together, wherever they are.
    const bool mix = IsSpecial(a) && IsSpecial(b) && Mix::ContainsThisMix(a->chipType, b->chipType);
    s->AnalizSwap(move);
    const std::optional<Solution> atFrom = s->MatchAnaliz(from);
    const std::optional<Solution> atTo = s->MatchAnaliz(to);
    if (atFrom) judge.AddGroup(*atFrom);
    if (atTo) judge.AddGroup(*atTo);
    if (mix) {
        judge.SetOff(a, -1);
        judge.SetOff(b, -1);
    } else if (a->chipType == "ColorBomb" || b->chipType == "ColorBomb") {
        Chip* bomb = a->chipType == "ColorBomb" ? a : b;
        Chip* other = bomb == a ? b : a;
        judge.SetOff(bomb, other->IsColored() ? other->id : -1);
    }
    judge.SetOffCaught();
    const double v = judge.Total();
    s->AnalizSwap(move);
    // The hint's own worth of the move (specials, cascades, what lies beside the group) as the base.
    return v + kHintWorth * move.potencial;
}

std::optional<Move> GoalBot::Choose(const std::vector<Move>& moves) {
    std::optional<Move> best;
    double bestValue = 0.0;
    for (const Move& m : moves) {
        // A move nearer the bottom stirs more of the board; it wins a close call.
        const double v = Value(m) - 0.01 * std::min(m.from.y, m.to.y);
        if (!best || v > bestValue) {
            best = m;
            bestValue = v;
        }
    }
    return best;
}

}  // namespace sim
