#pragma once
// The bomb gauge of the board's display: fills with the score weights of the pieces cleared, and
// jumps while it is full.
#include <string>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace Korvane {

class BombsFill : public engine::Component {
  public:
    static engine::Ref<engine::Transform> boosterTransform;

    engine::Ref<engine::Image> imgFill;
    engine::Ref<engine::SkeletonAnimation> anim;
    // What the player sees of the jump: a clip of the same name.
    engine::Ref<engine::Animation> look;
    float target = 0.f;
    float current = 0.f;
    std::string animationName = "wing_jump";

    void OnEnable() override;
    void Update() override;
    // Times the jump has started, for the looks and the tests.
    int jumps = 0;

  private:
    std::shared_ptr<engine::TrackEntry> playing;
    static float Max();
    void Show();
};

}  // namespace Korvane
