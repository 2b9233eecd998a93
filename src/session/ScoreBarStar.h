#pragma once
// A star icon on the score bar: lit when its star is earned, with a little pop.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "session/ScoreBar.h"

namespace engine {
class Animation;
class Image;
}  // namespace engine

namespace Korvane {

class ScoreBarStar : public engine::Component {
  public:
    bool filled = false;
    StarType starType = StarType::First;
    engine::Ref<engine::Animation> anim;
    engine::Ref<engine::Image> image;
    // The clip the animation plays when the star is earned.
    std::string state;

    ScoreBarStar();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnStar(StarType s);
    int listener = 0;
    engine::Vector3 restPosition{0.f};
};

}  // namespace Korvane
