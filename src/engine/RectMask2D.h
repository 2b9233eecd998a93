#pragma once
// Clips the graphics below it to its rectangle, for drawing and for pointer hits.
#include "engine/Component.h"
#include "engine/Rect.h"

namespace engine {

class GameObject;

class RectMask2D : public Component {
  public:
    void Awake() override;

    // Whether the screen point is inside every enabled mask above the object (itself excluded).
    static bool PassesMasks(const GameObject* go, Vector2 screen);
    // The screen rectangle the object is clipped to; false when no mask applies.
    static bool ClipRect(const GameObject* go, Rect& clip);
};

}  // namespace engine
