#pragma once
// The invisible interface rectangle that says where on screen the board goes. Its size and
// position (in interface units, with its parent's size) are published for the board camera.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {
class RectTransform;
}

namespace Korvane {

class FieldArea : public engine::Component {
  public:
    static FieldArea* main;
    // The rectangle's anchored position and size, and its parent's size.
    static engine::Vector2 position;
    static engine::Vector2 size;
    static engine::Vector2 screen_size;

    engine::Ref<engine::RectTransform> rect;

    FieldArea();
    ~FieldArea() override;

    // Registers and hides its own picture (it only marks the area while editing the layout).
    void Awake() override;
    // Registers, measures and has the camera frame the board again.
    void OnEnable() override;
    void OnDestroy() override;

    void UpdateParameters();
};

}  // namespace Korvane
