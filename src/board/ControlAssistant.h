#pragma once
// Turns pointer input on the board into swaps: press a piece and drag towards a neighbour, or tap
// a piece (it shows the cursor) and then tap a neighbour. Input is read only while the session
// accepts it and nothing on the board moves.
#include <string>

#include "board/Side.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Physics2D.h"
#include "engine/Transform.h"

namespace engine {
class Camera;
}

namespace Korvane {

class Chip;
class GameCursor;
class Slot;

class ControlAssistant : public engine::Component {
  public:
    static ControlAssistant* main;
    // What a finished gesture calls with the piece and the side it moves to. Each assistant adds
    // Chip::Swap when it is created (and takes it away when it goes).
    static engine::Event<Chip*, Side> swap;

    // Share of the screen height a drag must exceed to count as a swipe.
    static constexpr float kDragThreshold = 0.05f;

    engine::RaycastHit2D hit;
    // Null: the main camera.
    engine::Ref<engine::Camera> controlCamera;
    engine::Ref<Slot> pressedSlot;
    engine::Vector2 pressPoint{0.f};
    bool isMobilePlatform = false;
    engine::Ref<GameCursor> gameCursor;
    int layermask = 0;
    bool bMouseDown = false;

    ControlAssistant();
    ~ControlAssistant() override;

    void Awake() override;
    // Takes the cursor from the template store and makes the "Slot" layer pressable.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Only cells on this object layer react; the cursor draws above the tutorial's dimming on
    // "Tutorial". Nothing while there is no cursor.
    void SetLayerMask(const std::string& layername);
    // Forgets the pressed cell and the selection.
    void InitCursor();
    // The cell under the first touch (phones) or the mouse, on any layer; null when none.
    Slot* GetSlotFromTouch();
    // The hand booster picks its pieces with the board's taps: meanwhile a finished gesture swaps
    // nothing. Unmuting puts Chip::Swap back.
    void MuteSwaps(bool mute);
    bool SwapsMuted() const { return swapListener == 0; }

  private:
    engine::Camera* Cam() const;
    // The world point under a screen point, through the control camera.
    bool ScreenToBoard(engine::Vector2 screen, engine::Vector2& world) const;
    bool AcceptsInput() const;
    void EnsureCursor();

    int swapListener = 0;
    std::string cursorLayer = "Slot";
};

}  // namespace Korvane
