#pragma once
// The score label: counts up towards the session's score rather than jumping.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace Korvane {

class ScoreCounter : public engine::Component {
  public:
    engine::Ref<engine::Text> label;
    float target = 0.f;
    float current = 0.f;

    ScoreCounter();
    void Awake() override;
    // Shown again: the label jumps to the score.
    void OnEnable() override;
    void Update() override;

  private:
    void Show();
};

}  // namespace Korvane
