#pragma once
// The score bar of the level's display. Its shown value runs after the score, and the stars are
// earned when the shown value passes each threshold, not when the score does.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Slider;
}

namespace Korvane {

enum class StarType : int { First = 0, Second = 1, Third = 2 };

class ScoreBar : public engine::Component {
  public:
    // Raised once for each star at the moment it is earned.
    static engine::Event<StarType> onStarGet;

    // Shows Fill(); taken from the same object when it wakes, if there is one.
    engine::Ref<engine::Slider> slider;
    // What the bar runs towards and what it shows, in points.
    float target = 0.f;
    float current = 0.f;

    void Awake() override;
    // Shown again: the bar jumps to the score.
    void OnEnable() override;
    void Update() override;

    // Fraction of the bar that is filled (shown value over the third star's score).
    float Fill() const;
};

}  // namespace Korvane
