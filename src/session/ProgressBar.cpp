/*
 * Turns its object about the z axis a little each frame.
 */
#include "session/ProgressBar.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/Transform.h"

namespace Korvane {

ProgressBar::ProgressBar() { name = "ProgressBar"; }

void ProgressBar::Update() {
    engine::Vector3 e = transform()->localEulerAngles;
    // Wrapped at a full turn so the angle cannot grow without bound.
    e.z = std::fmod(e.z - turnSpeed * engine::Time::deltaTime, 360.f);
    transform()->localEulerAngles = e;
}

}  // namespace Korvane
