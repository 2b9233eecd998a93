#pragma once
// Common base of the special pieces (bombs, colour bombs, ladybird); lets the game tell them
// apart from the goal pieces by type.
#include "pieces/IChipLogic.h"

namespace Korvane {

class IBomb : public IChipLogic {};

}  // namespace Korvane
