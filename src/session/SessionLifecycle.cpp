#include "engine/Log.h"
#include "session/SessionAssistant.h"

namespace Korvane {

void SessionAssistant::StartSession(FieldTarget sessionType, Limitation limitationType) {
    // Whatever ran for the previous level goes first.
    StopAllCoroutines();
    // A swap stopped half-way would otherwise leave the flag set for the new level.
    swaping = false;
    isPlaying = true;

    StartCoroutine(ShowingHintRoutine());
    StartCoroutine(ShuffleRoutine());
    StartCoroutine(FindingSolutionsRoutine());
}

}  // namespace Korvane
