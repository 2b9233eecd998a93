#pragma once

namespace Korvane {

class CPanel {
  public:
    // Panel animations running now; most page changes wait while it is above 0.
    static int uiAnimation;
};

}  // namespace Korvane
