#pragma once
// Blends two colours across an interface picture, top to bottom or left to right. The blend is
// multiplied into the picture's own colour, so its tint and fading still apply.
#include "engine/BaseMeshEffect.h"

namespace Korvane {

class Gradient : public engine::BaseMeshEffect {
  public:
    enum class Type { Vertical = 0, Horizontal = 1 };

    Type GradientType = Type::Vertical;
    // Moves the blend, as a fraction of the picture: with 0.25 the end colour is reached three
    // quarters of the way across; with -0.25 the start colour holds for the first quarter.
    float Offset = 0.f;
    // At the top (vertical) or the left (horizontal).
    engine::Color StartColor = engine::Color::white();
    // At the bottom or the right.
    engine::Color EndColor = engine::Color::black();

    // The blend's colour at fractions of the picture ((0, 0) bottom-left).
    engine::Color Evaluate(engine::Vector2 fraction) const;
    engine::Color ModifyColor(const engine::Color& vertex, engine::Vector2 fraction) const override;
};

}  // namespace Korvane
