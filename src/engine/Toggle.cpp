/*
 * Flips a stored flag on a click or a setter call and enables or disables the graphic to match.
 */
#include "engine/Toggle.h"

#include "engine/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
    if (value == on) return;
    // Flag and graphic change before the event, so a listener already sees the new state.
    on = value;
    UpdateGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    on = value;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(on);
}

void Toggle::OnEnable() { UpdateGraphic(); }

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!on);
}

}  // namespace engine
