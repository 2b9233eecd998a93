/*
 * Tests a screen point, or builds a clip rectangle, against the enabled masks on an object's
 * ancestors. Both walks start at the parent and run to the root, and a mask whose object has no
 * RectTransform is ignored.
 */
#include "engine/RectMask2D.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

void RectMask2D::Awake() { RectTransform::Ensure(gameObject); }

bool RectMask2D::PassesMasks(const GameObject* go, Vector2 screen) {
    const Transform* t = go && go->transform ? go->transform->parent() : nullptr;
    for (; t; t = t->parent()) {
        auto* m = t->gameObject->GetComponent<RectMask2D>();
        if (!m || !m->enabled()) continue;
        const auto* rt = RectTransform::Of(t->gameObject);
        if (rt && !rt->ContainsScreenPoint(screen)) return false;
    }
    return true;
}

// clip is written only when the result is true.
bool RectMask2D::ClipRect(const GameObject* go, Rect& clip) {
    bool any = false;
    const Transform* t = go && go->transform ? go->transform->parent() : nullptr;
    for (; t; t = t->parent()) {
        auto* m = t->gameObject->GetComponent<RectMask2D>();
        if (!m || !m->enabled()) continue;
        const auto* rt = RectTransform::Of(t->gameObject);
        if (!rt) continue;
        const Rect r = rt->ScreenRect();
        if (!any) {
            clip = r;
            any = true;
        } else {
            // Intersects the two. The maximum never falls below the new minimum, so 0..10 against
            // 20..30 gives an empty 20..20, not a negative width that xMin and xMax would flip.
            clip = Rect::MinMax(std::max(clip.xMin(), r.xMin()), std::max(clip.yMin(), r.yMin()),
                                std::max(std::max(clip.xMin(), r.xMin()), std::min(clip.xMax(), r.xMax())),
                                std::max(std::max(clip.yMin(), r.yMin()), std::min(clip.yMax(), r.yMax())));
        }
    }
    return any;
}

}  // namespace engine
