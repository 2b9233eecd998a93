/*
 * Moves a transform round a circle by advancing an angle each frame and recomputing its local y
 * and z.
 */
#include "pieces/Cloud.h"

#include <cmath>
#include <numbers>

#include "engine/Time.h"

namespace Korvane {

void Cloud::Start() {
    if (!trans) trans = transform();
    Place();
    startFrame = engine::Time::frameCount;
}

void Cloud::Update() {
    // The first frame only sets the position.
    if (engine::Time::frameCount == startFrame) return;
    // At the default force of 10, a full circle takes 36 seconds.
    angle += force * -engine::Time::smoothDeltaTime;
    Place();
}

void Cloud::Place() {
    engine::Transform* t = trans.get();
    if (!t) return;
    const float rad = angle * std::numbers::pi_v<float> / 180.f;
    t->localPosition = engine::Vector3(t->localPosition.x, radius * std::cos(rad), radius * std::sin(rad));
}

}  // namespace Korvane
