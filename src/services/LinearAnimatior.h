#pragma once
// A decoration that sways, pulses or drifts on sine waves of the time since the start, on the
// channels switched on; the object's own pose is the centre of each wave.
#include "engine/Component.h"

namespace Korvane {

class LinearAnimatior : public engine::Component {
  public:
    bool rotZ = false, sizeX = false, sizeY = false, posX = false, posY = false;
    float rotZfreq = 0.f, rotZphase = 0.f, rotZampl = 0.f, rotZvelocity = 0.f, rotZoffset = 0.f;
    float sizeXfreq = 0.f, sizeXphase = 0.f, sizeXampl = 0.f, sizeXoffset = 0.f;
    float sizeYfreq = 0.f, sizeYphase = 0.f, sizeYampl = 0.f, sizeYoffset = 0.f;
    float posXfreq = 0.f, posXampl = 0.f, posXoffset = 0.f;
    float posYfreq = 0.f, posYampl = 0.f, posYoffset = 0.f;

    void Awake() override;
    void Update() override;
    // The pose at t seconds.
    void Apply(float t);
};

}  // namespace Korvane
