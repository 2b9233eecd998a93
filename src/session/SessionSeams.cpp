#include "session/SessionSeams.h"

#if __has_include("session/DuelTargetPanel.h")
#include "session/DuelTargetPanel.h"
#define ZF_HAS_DUEL 1
#endif

namespace Korvane {

bool SessionSeams::DuelPlayerTurn() {
#ifdef ZF_HAS_DUEL
    return DuelTargetPanel::playerTurn;
#else
    return true;
#endif
}

}  // namespace Korvane
