#pragma once
// The offers of the out-of-moves window: moves for a rewarded video (while one is loaded, and once
// per level) and moves for coins, each shown only when the remote settings allow it.
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Korvane {

class ExtraMoves : public engine::Component {
  public:
    engine::Ref<engine::GameObject> videoOffer;
    // Its button plays the video.
    engine::Ref<engine::Button> videoButton;
    engine::Ref<engine::GameObject> coinOffer;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Refresh();

  private:
    int availabilityListener = 0;
    int clickListener = 0;
};

}  // namespace Korvane
