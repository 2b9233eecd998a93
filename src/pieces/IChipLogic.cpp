/*
 * Caches the Chip found beside it; a failed lookup is retried.
 */
#include "pieces/IChipLogic.h"

#include "board/Chip.h"

namespace Korvane {

Chip* IChipLogic::chip() {
    if (!_chip) _chip = GetComponent<Chip>();
    return _chip;
}

}  // namespace Korvane
