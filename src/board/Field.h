#pragma once
// The board model of the level being played: size, colours, the cells of the level text (first
// entry per coordinate, in text order) with the colours of the first fill, the walls, and a
// running count of pieces per colour.
#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/LevelProfile.h"
#include "board/int2.h"

namespace Korvane {

// Coordinate -> cell settings in level-text order.
class FieldSlots {
  public:
    using value_type = std::pair<int2, SlotSettings>;
    SlotSettings* Find(int2 c);
    const SlotSettings* Find(int2 c) const;
    bool ContainsKey(int2 c) const { return index.count(c) != 0; }
    // False (nothing changed) when the key is taken.
    bool TryAdd(int2 c, SlotSettings s);
    size_t size() const { return order.size(); }
    size_t Count() const { return order.size(); }
    auto begin() { return order.begin(); }
    auto end() { return order.end(); }
    auto begin() const { return order.begin(); }
    auto end() const { return order.end(); }

  private:
    std::vector<value_type> order;
    std::unordered_map<int2, size_t> index;
};

class Field {
  public:
    explicit Field(const LevelProfile& profile);

    int width = 0;
    int height = 0;
    int colorCount = 0;
    std::array<int, 6> chipsCount{};
    FieldSlots slots;
    std::vector<int2> wall_horizontal;
    std::vector<int2> wall_vertical;

    void FirstChipGeneration();
    // 1-based colour for a cell of the first fill.
    int NewRandomChip(int2 coord);
    // Logical colour of a new generator piece, favouring colours rare on the board.
    int GetNewChipId(int preGId);
    void IncChipsCount(int id);
    void DecChipsCount(int id);
};

}  // namespace Korvane
