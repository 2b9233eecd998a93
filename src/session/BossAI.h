#pragma once
// The boss figure of the goal panel: it flinches when a piece of its colours reaches it.
#include <string>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace Korvane {

class BossAI : public engine::Component {
  public:
    BossAI() { name = "BossAI"; }

    engine::Ref<engine::SkeletonAnimation> skeleton;
    std::string animationName = "hit";

    // Finds the skeleton on its object and answers the pieces' hits.
    void Awake() override;
    // Plays the hit once on track 0; a skeleton without it (or none) does nothing.
    void OnHit();
};

}  // namespace Korvane
