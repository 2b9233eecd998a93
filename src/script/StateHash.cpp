/*
 * Folds the frame number, each board cell, the count of busy pieces and the session's numbers into
 * one 64-bit value. Each value is mixed into the hash so far, so the result depends on the order
 * of the steps and on the order in which Slot::all is walked. Adding, dropping or moving a step
 * changes the hashes, and they no longer compare with stored ones.
 */
#include "script/StateHash.h"

#include <fmt/format.h>

#include <cstring>

#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "session/SessionAssistant.h"

namespace sim {

namespace {

using Korvane::Chip;
using Korvane::SessionAssistant;
using Korvane::Slot;

uint64_t Mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }
// Takes the float's exact bits, with no rounding: positions that differ in the last bit hash
// differently, and so do 0.0 and -0.0.
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
// FNV-1a: std::hash differs between standard libraries, and dumps are compared across machines.
uint64_t Text(const std::string& s) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

}  // namespace

uint64_t StateHash() {
    uint64_t h = Mix(0, static_cast<uint64_t>(engine::Time::frameCount));
    for (const auto& [coord, slot] : Slot::all) {
        h = Mix(Mix(h, static_cast<uint64_t>(coord.x)), static_cast<uint64_t>(coord.y));
        const Chip* c = slot ? slot->chip.get() : nullptr;
        if (!c) {
            // An empty cell still adds a marker after its coordinates, so it leaves its own trace
            // in the hash.
            h = Mix(h, 0xE);
            continue;
        }
        h = Mix(Mix(h, Text(c->chipType)), static_cast<uint64_t>(c->id));
        const engine::Vector3 p = c->transform()->position();
        h = Mix(Mix(Mix(h, Bits(p.x)), Bits(p.y)), static_cast<bool>(c->busy));
    }
    h = Mix(h, Chip::busyList.size());
    if (const SessionAssistant* s = SessionAssistant::main) {
        for (int v :
             {s->score, s->movesCount, s->eventCount, s->swapEvent, s->lastMovementId, s->stars,
              static_cast<int>(s->isPlaying), static_cast<int>(s->iteraction), static_cast<int>(s->swaping)})
            h = Mix(h, static_cast<uint64_t>(v));
    }
    return h;
}

std::string StateHashText() { return fmt::format("{:016x}", StateHash()); }

}  // namespace sim
