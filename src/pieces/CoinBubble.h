#pragma once
// A coin flying from where a reward was claimed to the coin counter, on the curved flight the
// pieces use; it removes itself on arrival.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"

namespace Korvane {

class CoinBubble : public engine::Component {
  public:
    static constexpr int maxCreation = 10;
    // Speed range of the flight, in world units per second.
    static constexpr float speedMin = 2.5f;
    static constexpr float speedMax = 5.f;

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::SpriteRenderer> img;

    // min(count, maxCreation) coins at start flying to target (UIEffects.targetCoin when null);
    // "GoldCoins" plays once when at least one coin is made.
    static std::vector<CoinBubble*> Bubbling(const engine::Vector3& start, int count,
                                             engine::Transform* target = nullptr);

    void Start() override;

  private:
    engine::Routine Fly();
};

}  // namespace Korvane
