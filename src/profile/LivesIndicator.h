#pragma once
// Shows the player's lives and the wait for the next one ("12:34"), or the full text while the
// lives are full. Refreshed when enabled and once a second of real time.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class LivesIndicator : public engine::Component {
  public:
    engine::Ref<engine::Text> txtLives;
    engine::Ref<engine::Text> txtTime;
    // Shown instead of the wait while the lives are full (a phrase key).
    std::string fullText = "life_full";

    void OnEnable() override;
    void Update() override;
    void Refresh();

    // "mm:ss", hours counted into the minutes; never negative.
    static std::string Countdown(double seconds);

  private:
    double nextRefresh = 0.0;
};

}  // namespace Korvane
