#pragma once
// Plays "UIButton" when its button is clicked.
#include "engine/Component.h"

namespace Korvane {

class ButtonSound : public engine::Component {
  public:
    ButtonSound();
    void Start() override;
};

}  // namespace Korvane
