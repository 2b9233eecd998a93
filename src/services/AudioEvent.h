#pragma once
// Lets an animation event play an effect: the event calls SoundShot.
#include <string>

#include "engine/Component.h"

namespace Korvane {

class AudioEvent : public engine::Component {
  public:
    // Effect name; nothing plays while it is empty.
    std::string clip;

    void SoundShot();
};

}  // namespace Korvane
