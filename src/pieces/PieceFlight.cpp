/*
 * Moves transforms across frames as coroutines: Move goes straight to a fixed point in a given
 * time, Curve follows a goal that may itself move. Both look at their references again after each
 * wait, since the objects can disappear between frames.
 */
#include "pieces/PieceFlight.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "board/EasingFunctions.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace Korvane {

using engine::Vector3;

engine::Routine PieceFlight::Move(engine::Ref<engine::Transform> t, Vector3 to, float duration) {
    if (!t) co_return;
    const Vector3 from = t->position();
    float elapsed = 0.f;
    while (t && elapsed < duration) {
        co_await engine::NextFrame();
        if (!t) co_return;
        elapsed += engine::Time::deltaTime;
        const float k = EasingFunctions::easeInOutQuad(std::min(1.f, elapsed / duration));
        t->SetPosition(from + (to - from) * k);
    }
    // Also covers a duration of zero or less, where the loop is skipped and the piece jumps
    // straight to the end.
    if (t) t->SetPosition(to);
}

engine::Routine PieceFlight::Curve(engine::Ref<engine::Transform> t,
                                   std::function<engine::Transform*()> target, float speedMin,
                                   float speedMax) {
    engine::Transform* goal = target ? target() : nullptr;
    if (!t || !goal) co_return;
    const Vector3 start = t->position();
    const Vector3 to = goal->position();
    const float distance = glm::length(to - start);
    // Both divisions by distance below depend on this exit.
    if (distance <= 0.f) co_return;
    // Progress per second rather than units: a drawn speed of 8 over a distance of 4 gives 2, so
    // the flight takes half a second.
    const float speed = engine::Random::Range(speedMin, speedMax) / distance;
    const Vector3 dir = (to - start) / distance;
    // Perpendicular to the path in the board plane, and longer for longer flights.
    Vector3 bulge = Vector3(-dir.y, dir.x, 0.f) * distance * engine::Random::Range(0.1f, 0.2f);
    if (engine::Random::value() > 0.5f) bulge = -bulge;
    float progress = 0.f;
    while (progress < 1.f) {
        co_await engine::NextFrame();
        goal = target();
        if (!t || !goal) co_return;
        progress = std::min(1.f, progress + engine::Time::deltaTime * speed);
        // The sine brings the bulge back to zero at progress 1, so the flight ends on the goal's
        // current position, even if the goal moved on the way.
        const Vector3 aim = goal->position() + bulge * std::sin(progress * std::numbers::pi_v<float>);
        t->SetPosition(start + (aim - start) * EasingFunctions::easeInOutQuad(progress));
    }
}

}  // namespace Korvane
