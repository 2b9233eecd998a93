/*
 * Answers how many cells of the live board meet a goal's condition. The cell counts pass a test to
 * CountCells, which walks Slot::all anew on each call, so nothing is cached and the result matches
 * the board at that moment.
 */
#include "session/BoardCensus.h"

#include "board/Chip.h"
#include "board/Slot.h"
#include "pieces/Block.h"
#include "pieces/Candle.h"
#include "pieces/Chocolate.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "session/SessionHooks.h"

namespace Korvane {

namespace {
template <class Pred>
int CountCells(Pred pred) {
    int n = 0;
    // Entries without a slot are skipped, so the tests can take a reference.
    for (const auto& [coord, slot] : Slot::all)
        if (slot && pred(*slot)) ++n;
    return n;
}
}  // namespace

// Exact kinds: a crate goal counts crates only, not weeds or chocolate.
int BoardCensus::Blocks() {
    return CountCells([](const Slot& s) { return dynamic_cast<const Block*>(s.block.get()) != nullptr; });
}

int BoardCensus::Chocolates() {
    return CountCells([](const Slot& s) { return dynamic_cast<const Chocolate*>(s.block.get()) != nullptr; });
}

int BoardCensus::UnlitCandles() {
    return CountCells([](const Slot& s) {
        // Null for an empty cell or another block, hence the check before onCandle is read.
        const auto* c = dynamic_cast<const Candle*>(s.block.get());
        return c && !c->onCandle;
    });
}

int BoardCensus::Bags() {
    return CountCells([](const Slot& s) { return s.block && s.block->IsBag(); });
}

int BoardCensus::Biscuits() {
    // Biscuits and glasses share one layer pointer; IsGlass puts each layer in exactly one of the
    // two counts.
    return CountCells([](const Slot& s) { return s.biscuit && !s.biscuit->IsGlass(); });
}

int BoardCensus::Glasses() {
    return CountCells([](const Slot& s) { return s.biscuit && s.biscuit->IsGlass(); });
}

// Asks the weeds' own counter; the board is not walked here.
int BoardCensus::Weeds() { return SessionHooks::weeds.Count(); }

int BoardCensus::Coverable() {
    // A cell without a block counts too.
    return CountCells([](const Slot& s) { return !s.block || s.block->CanRemoveBy(); });
}

int BoardCensus::JamOfType(const std::string& type) {
    // The cast is needed because GetType takes a non-const slot.
    return CountCells([&](const Slot& s) { return Jam::GetType(const_cast<Slot*>(&s)) == type; });
}

int BoardCensus::StonePieces() {
    return CountCells([](const Slot& s) { return s.chip.get() && s.chip->IsStone(); });
}

int BoardCensus::BunnyPieces() {
    return CountCells([](const Slot& s) { return s.chip.get() && s.chip->IsBunny(); });
}

}  // namespace Korvane
