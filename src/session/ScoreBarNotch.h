#pragma once
// A star mark on the score bar, placed at its star's share of the third star's score.
#include "engine/Component.h"
#include "engine/Object.h"
#include "session/ScoreBar.h"

namespace engine {
class RectTransform;
}

namespace Korvane {

class ScoreBarNotch : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> rect;
    StarType star = StarType::First;

    ScoreBarNotch();
    void Awake() override;
    void OnEnable() override;

    // The star's threshold over the third star's score (0 without a level).
    float Fraction() const;
};

}  // namespace Korvane
