#pragma once
// A countdown label: 25 when shown, one less every second down to 0; stops when hidden.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Text;
}

namespace Korvane {

class CountDownTimer : public engine::Component {
  public:
    static constexpr int kStart = 25;

    engine::Ref<engine::Text> label;
    int current = kStart;

    CountDownTimer();
    void Awake() override;
    void OnEnable() override;

  private:
    engine::Routine Count();
    void Show();
};

}  // namespace Korvane
