#pragma once
// An on/off control: a click flips it; `graphic` (the check mark) is shown while it is on.
#include "engine/Event.h"
#include "engine/EventSystem.h"
#include "engine/Object.h"
#include "engine/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return on; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;

  private:
    void UpdateGraphic();
    bool on = true;
};

}  // namespace engine
