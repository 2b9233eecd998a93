/*
 * Prepares an object for interaction on Awake; it counts as interactable only while its own flag
 * and its canvas groups both allow it.
 */
#include "engine/Selectable.h"

#include "engine/CanvasGroup.h"
#include "engine/FrameHooks.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"

namespace engine {

void Selectable::Awake() {
    RectTransform::Ensure(gameObject);
    // A graphic assigned before Awake is kept.
    if (!targetGraphic) targetGraphic = gameObject->GetComponent<Graphic>();
    FrameHooks::Ensure();
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::GroupInteractable(gameObject); }

RectTransform* Selectable::rectTransform() const { return RectTransform::Of(gameObject); }

}  // namespace engine
