#pragma once
// The root of an interface tree. A root canvas in screen space covers the screen (overlay) or
// stands in front of a camera (camera mode), scaled by its CanvasScaler; its children lay out in
// canvas units. Nested canvases only change the draw order (overrideSorting).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Transform.h"

namespace engine {

class CanvasScaler;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
  public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Camera mode and world space; camera mode without a camera behaves as an overlay.
    Ref<Camera> worldCamera;
    // Camera mode: distance of the canvas plane in front of the camera.
    float planeDistance = 100.f;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    // A nested canvas with this set draws by its own sorting order instead of its parent's.
    bool overrideSorting = false;
    // Used by a root canvas without an enabled CanvasScaler.
    float scaleFactor = 1.f;

    // No canvas above it in the hierarchy.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Pixels per canvas unit of the root canvas.
    float EffectiveScaleFactor() const;
    // Size of a screen-space root canvas in canvas units.
    Vector2 RootSize() const;
    // The camera that sees this canvas's tree; null for overlays.
    Camera* EventCamera() const;

    // Between world space and screen pixels for objects under this canvas (through its root).
    Vector2 WorldToScreenPoint(const Vector3& world) const;
    // The world point on the plane z = planeZ under the screen point; false when it cannot be found.
    bool ScreenToWorldPoint(Vector2 screen, float planeZ, Vector3& world) const;

    void Awake() override;

    static const std::vector<Canvas*>& All();
    // Root canvases that are enabled on active objects, back to front.
    static std::vector<Canvas*> RootCanvases();
    // Every enabled graphic under those canvases, back to front: overlays after camera and
    // world-space canvases, then by sorting layer and order, then in hierarchy order (a parent
    // before its children, earlier siblings first).
    static std::vector<Graphic*> GraphicsInDrawOrder();

  private:
    friend class RectTransform;
    // Places a root canvas's transform and rectangle for the current screen and camera.
    void DriveRoot();
    // The root rectangle its tree was last laid out for.
    bool rootRectKnown = false;
    Rect rootRectUsed{};
    // The outermost canvas up the tree, as of the structure generation in rootGen.
    mutable uint64_t rootGen = 0;
    mutable Canvas* rootCached = nullptr;
    // This object's scaler, as of the structure generation in scalerGen.
    mutable uint64_t scalerGen = 0;
    mutable CanvasScaler* scalerCached = nullptr;
    // What the last DriveRoot read and wrote: while all of it holds, another would write the same.
    struct Driven {
        RenderMode mode;
        const Camera* camera;
        int screenW, screenH;
        float scale, planeDistance, orthographicSize, aspect;
        Rect cameraRect;
        Vector2 size;
        Vector3 position, euler, localScale;
        bool operator==(const Driven&) const = default;
    };
    // The local placement of every transform above the canvas and of the camera's and those above
    // it, in that order: what world positions, angles and scales the placement reads.
    struct Placement {
        const Transform* t;
        Vector3 position, euler, scale;
        bool operator==(const Placement&) const = default;
    };
    bool drivenKnown = false;
    Driven driven{};
    std::vector<Placement> drivenChain, chainNow;
};

}  // namespace engine
