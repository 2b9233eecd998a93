/*
 * Computes the pose from absolute time and the offsets saved in Awake, not from the last pose, so
 * uneven frames cause no drift. Channels that are off are left untouched.
 */
#include "services/LinearAnimatior.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace Korvane {

void LinearAnimatior::Awake() {
    const engine::Transform* t = transform();
    sizeXoffset = t->localScale.x;
    sizeYoffset = t->localScale.y;
    rotZoffset = t->localEulerAngles.z;
    posXoffset = t->localPosition.x;
    posYoffset = t->localPosition.y;
}

void LinearAnimatior::Update() { Apply(engine::Time::unscaledTime); }

void LinearAnimatior::Apply(float t) {
    engine::Transform* tr = transform();
    // Here the frequency multiplies the phase as well, unlike the scale channels: frequency 2 and
    // phase 1 start at sin(2), not sin(1). rotZvelocity adds a steady turn.
    if (rotZ) tr->localEulerAngles.z = rotZoffset + std::sin(rotZfreq * (rotZphase + t)) * rotZampl + rotZvelocity * t;
    if (sizeX) tr->localScale.x = sizeXoffset + std::sin(sizeXphase + sizeXfreq * t) * sizeXampl;
    if (sizeY) tr->localScale.y = sizeYoffset + std::sin(sizeYphase + sizeYfreq * t) * sizeYampl;
    if (posX) tr->localPosition.x = posXoffset + std::sin(posXfreq * t) * posXampl;
    if (posY) tr->localPosition.y = posYoffset + std::sin(posYfreq * t) * posYampl;
}

}  // namespace Korvane
