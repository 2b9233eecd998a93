#pragma once
// Frames a second, averaged over UpdateInterval seconds, in its text ("FPS: 59.98").
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class FPSCounter : public engine::Component {
  public:
    // Shown on the map and the board when the game is started with --fps.
    static bool enabledByOption;

    float UpdateInterval = 0.5f;
    engine::Ref<engine::Text> text;

    void Awake() override;
    void Update() override;

  private:
    double accum = 0.0;
    int frames = 0;
    double timeleft = 0.0;
};

}  // namespace Korvane
