#pragma once
// The device's back key (Escape on a keyboard) clicks this object's button, unless a page is
// animating.
#include "engine/Component.h"

namespace Korvane {

class AndroidBackButton : public engine::Component {
  public:
    AndroidBackButton();
    void Update() override;
};

}  // namespace Korvane
