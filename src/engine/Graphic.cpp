/*
 * Answers where a graphic lies, how opaque it is and whether a point hits it, by asking the
 * RectTransform, canvas groups and masks of its object.
 */
#include "engine/Graphic.h"

#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Ensure(gameObject); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject); }

Canvas* Graphic::canvas() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::GroupAlpha(gameObject); }

bool Graphic::Raycast(Vector2 screen) const {
    const RectTransform* rt = rectTransform();
    // An object without a RectTransform has no area, so nothing hits it.
    if (!rt || !rt->ContainsScreenPoint(screen)) return false;
    if (!CanvasGroup::GroupBlocksRaycasts(gameObject)) return false;
    return RectMask2D::PassesMasks(gameObject, screen);
}

}  // namespace engine
