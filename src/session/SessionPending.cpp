// Placeholders for the matching code's members until it lands: the routines end at once and
// swaps are refused. The commit that defines the real ones deletes this file.
#include "session/SessionAssistant.h"

namespace Korvane {

engine::Routine SessionAssistant::ShowingHintRoutine() { co_return; }
engine::Routine SessionAssistant::ShuffleRoutine() { co_return; }
engine::Routine SessionAssistant::FindingSolutionsRoutine() { co_return; }
void SessionAssistant::SwapByPlayer(Chip*, Chip*, bool, bool) {}

}  // namespace Korvane
