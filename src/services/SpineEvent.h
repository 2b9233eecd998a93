#pragma once
// Plays an effect on every "sound" event of the skeletal animation on the same object.
#include <string>

#include "engine/Component.h"

namespace Korvane {

class SpineEvent : public engine::Component {
  public:
    std::string sound;

    void Start() override;
};

}  // namespace Korvane
