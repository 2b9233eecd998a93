#pragma once
// A free special piece for a rewarded video, offered once per level while a video is loaded.
// Its boosters are objects named "SimpleBomb", "UltraColorBomb" or "CrossBomb"; one of them, in
// turn, is offered.
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Korvane {

class AdBooster : public engine::Component {
  public:
    static constexpr float kGrantDelay = 0.5f;

    engine::Ref<engine::GameObject> content;
    std::vector<engine::Ref<engine::GameObject>> boosters;
    // Its button claims the booster.
    engine::Ref<engine::Button> button;
    int index = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Claim();
    // The piece name the current booster places ("HLineBomb" or "VLineBomb" for a cross booster).
    const char* CurrentBoosterName() const;

  private:
    engine::Routine ClaimRoutine();
    void ShowContent(bool show);
    static bool Granted();

    int availabilityListener = 0;
    int clickListener = 0;
};

}  // namespace Korvane
