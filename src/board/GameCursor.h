#pragma once
// The selection marker of the touch input: shown on the cell a tap selected, hidden otherwise.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class SpriteRenderer;
}

namespace Korvane {

class Slot;

class GameCursor : public engine::Component {
  public:
    engine::Ref<Slot> selectedSlot;
    engine::Ref<engine::SpriteRenderer> sr;

    void Awake() override;
    // First frame: no selection, named "Cursor", under the board folder when there is one, hidden.
    void Start() override;
    // A gentle pulse while shown, so the selection reads at a glance.
    void Update() override;

    // Shows the marker on the cell (hides it for none) and remembers the cell.
    void SetSlot(Slot* slot);
    Slot* GetSlot() const;
    bool isActive() const;
    void SetSortLayer(const std::string& name, int order);

  private:
    float baseScale = 1.f;
    float shownAt = 0.f;
};

}  // namespace Korvane
