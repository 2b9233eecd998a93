#include "session/BoardCensus.h"

#include "board/Chip.h"
#include "board/Slot.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "session/SessionHooks.h"

namespace Korvane {

namespace {
template <class Pred>
int CountCells(Pred pred) {
    int n = 0;
    for (const auto& [coord, slot] : Slot::all)
        if (slot && pred(*slot)) ++n;
    return n;
}
}  // namespace

// The crate, chocolate and candle kinds come with the obstacles; until they exist no cell has
// one, so their goals are met at the first recount.
int BoardCensus::Blocks() { return 0; }
int BoardCensus::Chocolates() { return 0; }
int BoardCensus::UnlitCandles() { return 0; }

int BoardCensus::Bags() {
    return CountCells([](const Slot& s) { return s.block && s.block->IsBag(); });
}

int BoardCensus::Biscuits() {
    return CountCells([](const Slot& s) { return s.biscuit && !s.biscuit->IsGlass(); });
}

int BoardCensus::Glasses() {
    return CountCells([](const Slot& s) { return s.biscuit && s.biscuit->IsGlass(); });
}

int BoardCensus::Weeds() { return SessionHooks::weeds.Count(); }

int BoardCensus::Coverable() {
    return CountCells([](const Slot& s) { return !s.block || s.block->CanRemoveBy(); });
}

int BoardCensus::JamOfType(const std::string& type) {
    return CountCells([&](const Slot& s) { return Jam::GetType(const_cast<Slot*>(&s)) == type; });
}

int BoardCensus::StonePieces() {
    return CountCells([](const Slot& s) { return s.chip.get() && s.chip->IsStone(); });
}

int BoardCensus::BunnyPieces() {
    return CountCells([](const Slot& s) { return s.chip.get() && s.chip->IsBunny(); });
}

}  // namespace Korvane
