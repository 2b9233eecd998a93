#pragma once
// Sizes and places the board's orthographic camera so that the board fills the interface's
// FieldArea, again whenever the screen changes, and shakes it for explosions.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace engine {
class Camera;
}

namespace Korvane {

class GameCamera : public engine::Component {
  public:
    static GameCamera* main;
    static engine::Ref<engine::Camera> cam;

    // The initial framing has run.
    bool playing = false;
    // The board size in cells that the camera frames. A bigger level is framed whole instead,
    // so no cell of it falls off the screen.
    int base_field_width = 9;
    int base_field_height = 9;
    // Where a shake brings the camera back to.
    engine::Vector3 cameraOrigin{0.f};

    GameCamera();
    ~GameCamera() override;

    // Registers, takes its camera, follows the interface's screen-resize notification and frames
    // once.
    void Awake() override;
    void OnDestroy() override;

    void OnScreenResize();
    // Half the visible height, in world units, that fits the framed board into the area.
    float GetTargetSize() const;
    // The first framing when a level starts.
    void ShowField();
    void ShakeCamera();

    // The framed board size in cells: the base size, or the level's where that is larger.
    int FramedWidth() const;
    int FramedHeight() const;

  private:
    // The framing steps; the origin of shakes follows unless told otherwise.
    void Frame(bool updateOrigin);
    engine::Routine ResizeRoutine();
    engine::Routine ShowFieldRoutine();

    int resizeListener = 0;
};

}  // namespace Korvane
