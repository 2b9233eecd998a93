#pragma once
// The booster store's list: with a booster chosen, only its bundles are shown.
#include "engine/Component.h"

namespace Korvane {

class StoreBoosterTab : public engine::Component {
  public:
    void OnEnable() override;
    void Refresh();
};

}  // namespace Korvane
