#include "pieces/IBlock.h"

#include "board/Slot.h"

namespace Korvane {

void IBlock::OnDestroy() {
    if (Slot* s = slot.get()) s->WakeAround();
}

}  // namespace Korvane
