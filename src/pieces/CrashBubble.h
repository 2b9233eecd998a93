#pragma once
// The crack of a stone, crate or biscuit ("Cracking"): like the fruit crack, scaled by the ice
// factor for "ice_" skins and by the rock factor for any other.
#include <string>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace Korvane {

class CrashBubble : public engine::Component {
  public:
    engine::Ref<engine::SkeletonAnimation> anim;
    std::string skin;

    // Null when the template store has no "Cracking".
    static CrashBubble* Bubbling(const std::string& skinName, const engine::Vector3& position);
    // fx_ice_crash_scale for a skin containing "ice_", else fx_rock_crash_scale.
    static float ScaleFor(const std::string& skinName);

    void Start() override;

  private:
    engine::Routine Crack();
};

}  // namespace Korvane
