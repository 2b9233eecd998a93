#pragma once
// What the special pieces share: the birth guard, the event counter, the cell a piece stands on,
// the board rectangle, the one-shot effects they show and the board camera's shake.
#include <string>

#include "board/int2.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace Korvane {

class Chip;
class Slot;

class BombFx {
  public:
    // The session's event count (0 without a session).
    static int EventCount();
    // Advances the event count by one.
    static void EventCounter();
    // A special piece never goes off in the event that made it.
    static bool BornThisEvent(int birth);

    // Cell coordinate of a piece: its own cell, or the cell object its object hangs under while it
    // moves between cells. False when it has neither.
    static bool CellCoord(const Chip* chip, int2& out);
    // The cell object a piece's object hangs under (its own cell or the one it is moving into).
    static Slot* ParentCell(const Chip* chip);

    // Inside the level's rectangle 0..width-1 x 0..height-1, whether a cell exists there or not.
    static bool OnBoard(int2 coord);
    static int Width();
    static int Height();

    // The piece's colour, or white for an uncoloured piece.
    static engine::Color TintOf(const Chip* chip);
    static engine::Color TintOf(int id);

    enum class Tint { None, Sprites, Particles };
    // Takes an effect from the template store, tints it, puts it under the board folder at
    // position and removes it after life seconds (0: the effect removes itself). Null when the
    // store has no such template.
    static engine::GameObject* ShowEffect(const std::string& name, const engine::Vector3& position,
                                          float life, Tint tint = Tint::None,
                                          engine::Color color = engine::Color::white());

    // The board's hits on a cell's block and biscuit layer (nothing without a board).
    static void BlockCrush(int2 coord, bool radius, bool force);
    static void BiscuitCrush(int2 coord);

    // The short shake of the board camera for explosions.
    static void ShakeCamera();
};

}  // namespace Korvane
