#pragma once
// Motions the goal pieces share on their way off the board.
#include <functional>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace Korvane {

class PieceFlight {
  public:
    // Moves t to `to` (world) over duration seconds of scaled time with in-out-quadratic easing.
    // Ends early when t's object goes.
    static engine::Routine Move(engine::Ref<engine::Transform> t, engine::Vector3 to, float duration);
    // The curved flight to a moving target: speed = uniform [speedMin, speedMax] / distance,
    // a bulge of distance x uniform [0.1, 0.2] to a random side, eased progress. Ends when the
    // progress reaches 1, when the flyer goes, or when target() answers nothing.
    static engine::Routine Curve(engine::Ref<engine::Transform> t, std::function<engine::Transform*()> target,
                                 float speedMin, float speedMax);
};

}  // namespace Korvane
