#pragma once
// Shows a map decoration only once the player has reached a level.
#include "engine/Component.h"
#include "engine/Object.h"

namespace Korvane {

class UIDisableLevel : public engine::Component {
  public:
    int level = 0;
    // What is shown or hidden; its own object when not set. (Hiding its own object means it
    // stays hidden until something switches it on again.)
    engine::Ref<engine::GameObject> target;

    void OnEnable() override;
    void Refresh();
};

}  // namespace Korvane
