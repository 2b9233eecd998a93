#pragma once
// Tints an effect: every sprite of it, or the start colour of every particle system of it.
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class SpriteRenderer;
class ParticleSystem;
}  // namespace engine

namespace Korvane {

class ColorChange : public engine::Component {
  public:
    // Filled from the object and its children when empty.
    std::vector<engine::SpriteRenderer*> sprs;
    std::vector<engine::ParticleSystem*> particleSystems;

    void ColorFix(const engine::Color& color);
    void ColorFixParticle(const engine::Color& color);

  private:
    void Collect();
};

}  // namespace Korvane
