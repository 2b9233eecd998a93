/*
 * Passes a non-empty effect name to the shared audio assistant's Shot.
 */
#include "services/AudioEvent.h"

#include "services/AudioAssistant.h"

namespace Korvane {

void AudioEvent::SoundShot() {
    if (!clip.empty()) AudioAssistant::Shot(clip);
}

}  // namespace Korvane
