#pragma once
// One live board cell: its coordinate, the eight neighbour links (walls cut them), the piece it
// holds, the layers on it and its gravity and teleport components.
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/Side.h"
#include "board/int2.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Korvane {

class Chip;
class IBiscuit;
class IBlock;
class Jam;
class Slot;
class SlotGravity;
class SlotTeleport;

// Coordinate -> cell of the live board, iterated in the order cells were added.
class SlotMap {
  public:
    using value_type = std::pair<int2, Slot*>;

    // Inline: the match analysis asks for cells by the thousand.
    Slot* Get(int2 c) const { return InGrid(c) ? grid[c.y * kGrid + c.x] : GetOutside(c); }
    Slot* operator[](int2 c) const { return Get(c); }
    bool ContainsKey(int2 c) const { return Get(c) != nullptr; }
    // False (nothing changed) when the key is taken.
    bool TryAdd(int2 c, Slot* s);
    void Remove(int2 c, const Slot* s);
    void clear();
    size_t size() const { return order.size(); }
    size_t Count() const { return order.size(); }
    bool empty() const { return order.empty(); }
    auto begin() const { return order.begin(); }
    auto end() const { return order.end(); }

  private:
    static constexpr int kGrid = 32;  // boards are at most 12 x 12; other keys go to the map
    static bool InGrid(int2 c) { return c.x >= 0 && c.y >= 0 && c.x < kGrid && c.y < kGrid; }
    Slot* GetOutside(int2 c) const;
    std::vector<value_type> order;
    std::array<Slot*, kGrid * kGrid> grid{};
    std::unordered_map<int2, Slot*> outside;
};

class Slot : public engine::Component {
  public:
    // The piece of the cell, read like a pointer; assignment is the cell's setter.
    class ChipProperty {
      public:
        explicit ChipProperty(Slot* owner) : owner(owner) {}
        ChipProperty(const ChipProperty&) = delete;
        ChipProperty& operator=(Chip* v);
        ChipProperty& operator=(const ChipProperty& o) { return *this = o.get(); }
        Chip* get() const { return value.get(); }
        operator Chip*() const { return value.get(); }
        Chip* operator->() const { return value.get(); }

      private:
        friend class Slot;
        Slot* owner;
        engine::Ref<Chip> value;
    };

    Slot();
    ~Slot() override;

    bool generator = false;
    bool teleportTarget = false;
    engine::Ref<IBiscuit> biscuit;
    engine::Ref<Jam> jam;
    engine::Ref<IBlock> block;
    int2 coord;
    // Indexed by the side's number; Null (0) is always empty.
    std::array<Slot*, 9> nearSlot{};
    // Indexed by the side's number; only the four straight sides are ever set.
    std::array<bool, 9> wallMask{};
    SlotGravity* slotGravity = nullptr;
    engine::Ref<SlotTeleport> slotTeleport;
    bool sugarDropSlot = false;
    ChipProperty chip{this};

    static SlotMap all;
    static engine::Ref<engine::GameObject> folder;

    int x() const { return coord.x; }
    int y() const { return coord.y; }
    Slot* operator[](Side side) const;

    static Slot* GetSlot(int2 c) { return all.Get(c); }
    static Slot* GetSlot(int x, int y) { return all.Get({x, y}); }
    // Neighbour links and falling directions of every cell under the folder.
    static void Initialize();

    void Awake() override;
    void OnDestroy() override;

    void SetWall(Side side);
    bool GetShadow() const;
    void SetChip(Chip* v);
    void SetScore(float s);

    // Asks the gravity of this cell and of every linked neighbour to look again next frame.
    void WakeAround();
    // Every cell's gravity looks again (after the board's shape changed).
    static void WakeAll();

  private:
    void CutLink(Side side);
};

}  // namespace Korvane
