#pragma once
// A sprite (by name) stretched, sliced, tiled or partly filled over its rectangle.
#include <string>

#include "engine/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
  public:
    std::string sprite;  // empty: a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: the starting edge or corner.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // 0..1; only drawn for Filled images. Values outside are clamped.
    float fillAmount() const { return fill; }
    void SetFillAmount(float v);

  private:
    float fill = 1.f;
};

}  // namespace engine
