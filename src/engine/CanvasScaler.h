#pragma once
// Sets the scale factor of the root canvas on its object from the screen size.
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
  public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.f, 1920.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height, between blends them logarithmically.
    float matchWidthOrHeight = 0.f;
    // ConstantPixelSize.
    float scaleFactor = 1.f;
    // ConstantPhysicalSize: canvas units are points at this many per inch.
    float defaultSpriteDPI = 96.f;

    // For a screen of the given size in pixels (Screen's size when not given).
    float ComputeScaleFactor() const;
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

  private:
    // The last blend of width and height worked out (read several times a frame, rarely new).
    struct Blend {
        float w = -1.f, h = -1.f, m = 0.f;
        Vector2 reference{0.f};
        float result = 1.f;
    };
    mutable Blend lastBlend;
};

}  // namespace engine
