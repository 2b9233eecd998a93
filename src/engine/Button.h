#pragma once
// Clicked when the pointer is pressed and released over it (or anything below it that does
// not handle clicks itself) while it is interactable.
#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
