/*
 * Passes a pointer click to onClick only while enabled, active and interactable.
 */
#include "engine/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
