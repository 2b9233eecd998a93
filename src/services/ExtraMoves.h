#pragma once
// The offers of the out-of-moves window: moves for a rewarded video (while one is loaded, and once
// per level) and moves for coins, each shown only when the remote settings allow it.
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class ExtraMoves : public engine::Component {
  public:
    engine::Ref<engine::GameObject> videoOffer;
    // Its button plays the video.
    engine::Ref<engine::Button> videoButton;
    engine::Ref<engine::GameObject> coinOffer;
    // Its button buys coinSeeds / 100 moves for coinSeeds coins; its label shows the price.
    engine::Ref<engine::Button> coinButton;
    engine::Ref<engine::Text> coinPrice;
    int coinSeeds = 900;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Refresh();

  private:
    int availabilityListener = 0;
    int clickListener = 0;
    int coinListener = 0;
};

}  // namespace Korvane
