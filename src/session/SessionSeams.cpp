/*
 * Answers whose turn it is from the duel panel's static flag.
 */
#include "session/SessionSeams.h"

#include "session/DuelTargetPanel.h"

namespace Korvane {

bool SessionSeams::DuelPlayerTurn() { return DuelTargetPanel::playerTurn; }

}  // namespace Korvane
