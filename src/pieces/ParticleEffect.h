#pragma once
// A one-shot particle effect that sorts itself, lands on the board folder when nothing holds it,
// and by default removes itself once its particles have played out.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"

namespace Korvane {

class ParticleEffect : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> ps;
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    bool killAfterLifetime = true;

    // The system's duration plus its longest start lifetime (0 without a system).
    float Lifetime() const;

    void Start() override;
};

}  // namespace Korvane
