#pragma once
// The skip button of the end-of-level burst: clickable once each time the page opens; the click
// ends the show at once for a flat bonus.
#include "engine/Component.h"

namespace Korvane {

class BurnLastMoves : public engine::Component {
  public:
    BurnLastMoves();
    void Start() override;
    void OnEnable() override;
    void OnClick();

  private:
    bool listening = false;
};

}  // namespace Korvane
