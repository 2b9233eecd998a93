#include "session/CPanel.h"

namespace Korvane {

int CPanel::uiAnimation = 0;

}  // namespace Korvane
