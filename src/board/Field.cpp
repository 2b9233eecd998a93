/*
 * Builds a board's state from a level profile and picks chip colours. FieldSlots keeps the cells
 * in the order they were added, with an index from coordinate to position. The constructor copies
 * slots and walls, then settles the starting colours and counts them in chipsCount, which weights
 * the later picks of GetNewChipId.
 */
#include "board/Field.h"

#include <algorithm>

#include "board/Utils.h"
#include "engine/Random.h"
#include "session/SessionAssistant.h"

namespace Korvane {

SlotSettings* FieldSlots::Find(int2 c) {
    const auto it = index.find(c);
    return it == index.end() ? nullptr : &order[it->second].second;
}

const SlotSettings* FieldSlots::Find(int2 c) const {
    const auto it = index.find(c);
    return it == index.end() ? nullptr : &order[it->second].second;
}

bool FieldSlots::TryAdd(int2 c, SlotSettings s) {
    // The first entry of a cell wins; a later one is dropped.
    if (index.count(c)) return false;
    // The size before the append is the new entry's position, so the index must be filled first.
    index.emplace(c, order.size());
    order.emplace_back(c, std::move(s));
    return true;
}

Field::Field(const LevelProfile& profile)
    : width(profile.width), height(profile.height), colorCount(profile.colorCount) {
    if (profile.slots)
        for (const SlotSettings& s : *profile.slots) slots.TryAdd(s.position, s.GetClone());
    if (profile.wall_horizontal) wall_horizontal = *profile.wall_horizontal;
    if (profile.wall_vertical) wall_vertical = *profile.wall_vertical;
    FirstChipGeneration();
}

void Field::FirstChipGeneration() {
    // 0 asks for a random colour. Picks count from 1, and the next loop shifts all positive ids to
    // count from 0, so 3 becomes 2.
    for (auto& [c, s] : slots)
        if (s.color_id == 0) s.color_id = NewRandomChip(c);
    for (auto& [c, s] : slots)
        if (s.color_id > 0) s.color_id -= 1;
    SessionAssistant* session = SessionAssistant::main;
    if (session) session->RegenColorMask();
    for (auto& [c, s] : slots)
        if (s.color_id >= 0 && s.color_id < 6) {
            s.color_id = session ? session->colorMask[s.color_id] : s.color_id;
            chipsCount[s.color_id] += 1;
        }
}

int Field::NewRandomChip(int2 coord) {
    std::vector<int> candidates;
    for (int i = 1; i <= colorCount; ++i) candidates.push_back(i);
    for (Side side : Utils::straightSides) {
        const int2 off = Utils::SideOffset(side);
        const SlotSettings* p = slots.Find(coord + off);
        const SlotSettings* q = slots.Find(coord + off * 2);
        // Two equal cells in a row would make three with this one, so their colour is ruled out.
        // Cells not yet filled hold 0, which is no candidate.
        if (!p || !q || p->block_type == "Bag" || p->color_id != q->color_id) continue;
        std::erase(candidates, p->color_id);
    }
    if (!candidates.empty()) return Utils::GetRandom(candidates);
    return engine::Random::Range(1, colorCount + 1);
}

int Field::GetNewChipId(int preGId) {
    std::vector<int> candidates;
    for (int c = 0; c < colorCount; ++c)
        if (preGId < 0 || c != preGId) candidates.push_back(c);
    const SessionAssistant* session = SessionAssistant::main;
    auto countOf = [&](int c) {
        const int actual = session ? session->colorMask[std::clamp(c, 0, 5)] : std::clamp(c, 0, 5);
        return chipsCount[std::clamp(actual, 0, 5)];
    };
    long sum = 0;
    for (int c : candidates) sum += countOf(c);
    long total = 0;
    // Rarer colours weigh more: counts 5, 3 and 2 give weights 5, 7 and 8, so r = 6 picks the
    // second colour.
    for (int c : candidates) total += sum - countOf(c);
    if (total > 0) {
        const long r = engine::Random::Range(0, static_cast<int>(total));
        long running = 0;
        for (int c : candidates) {
            running += sum - countOf(c);
            if (running > r) return c;
        }
    }
    // Reached when all weights are zero, as with a single candidate or no chips counted.
    return Utils::GetRandom(candidates);
}

void Field::IncChipsCount(int id) {
    if (id >= 0 && id < 6) chipsCount[id] += 1;
}

void Field::DecChipsCount(int id) {
    if (id >= 0 && id < 6) chipsCount[id] -= 1;
}

}  // namespace Korvane
