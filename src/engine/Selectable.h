#pragma once
// Base of the interface controls: whether the player can use them.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Graphic;
class RectTransform;

class Selectable : public Component {
  public:
    bool interactable = true;
    // The graphic that shows the control (its own, when not set).
    Ref<Graphic> targetGraphic;

    // Interactable, and every canvas group above allows interaction.
    bool IsInteractable() const;
    RectTransform* rectTransform() const;

    void Awake() override;
};

}  // namespace engine
