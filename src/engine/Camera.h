#pragma once
// An orthographic camera looking along +z from its object's position (turned only around z).
// Screen points are pixels with the origin at the bottom-left; z of a screen point is the
// distance in front of the camera.
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Transform.h"

namespace engine {

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    // Half the visible height in world units.
    float orthographicSize = 5.f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    // Cameras draw in increasing depth.
    float depth = 0.f;
    // Part of the screen it draws to, in 0..1 of the screen.
    Rect rect{0.f, 0.f, 1.f, 1.f};
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    // Object layers it draws (bit per layer).
    int cullingMask = -1;

    // Width over height of the pixel rectangle, unless fixed with SetAspect.
    float aspect() const;
    void SetAspect(float value);
    void ResetAspect();

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // From the near plane, straight ahead.
    Ray ScreenPointToRay(const Vector3& screen) const;

    // The first enabled camera on an active object tagged "MainCamera"; without such a tag, the
    // first enabled camera at all (headless scenes need not tag theirs). Null when none.
    static Camera* main();
    // Enabled cameras on active objects, by depth, then creation.
    static std::vector<Camera*> allCameras();

  private:
    float fixedAspect = 0.f;  // 0: follow the pixel rectangle
};

}  // namespace engine
