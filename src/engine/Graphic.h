#pragma once
// Base of the interface elements a back end draws (images, text): a colour and whether it
// catches the pointer.
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
  public:
    Color color = Color::white();
    // Catches the pointer (and so hides what lies below from it) even when fully transparent.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) its object.
    Canvas* canvas() const;
    // Colour alpha times the alpha of the canvas groups above.
    float EffectiveAlpha() const;
    // Whether the screen point hits it: inside its rectangle and every mask above it, with no
    // canvas group above letting the pointer through. Ignores raycastTarget and enabled.
    virtual bool Raycast(Vector2 screen) const;

    void Awake() override;
};

}  // namespace engine
