#pragma once
// A shine sweeping over an interface element: one 2-second pass every 2 seconds while the
// object is active, on the real clock so it runs on paused pages too.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"

namespace Korvane {

class ShinyEffect : public engine::Component {
  public:
    static constexpr float duration = 2.f;
    static constexpr float interval = 2.f;

    // The shine stripe it drives; its own first child sprite when not set.
    engine::Ref<engine::SpriteRenderer> shine;
    // How far the stripe travels either side of the element's centre, along x.
    float width = 1.f;
    // Progress of the current pass, 0..1 (0 between passes).
    float effectFactor = 0.f;
    int plays = 0;

    void OnEnable() override;
    void OnDisable() override;

    // One pass of the given length.
    void Play(float seconds);

  private:
    engine::Routine Loop();
    engine::Routine Pass(float seconds);
    void Apply();
};

}  // namespace Korvane
