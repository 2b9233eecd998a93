/*
 * Start adds a click listener to the object's button, if it has one, that requests the effect.
 */
#include "services/ButtonSound.h"

#include "engine/Button.h"
#include "services/AudioAssistant.h"

namespace Korvane {

ButtonSound::ButtonSound() { name = "ButtonSound"; }

void ButtonSound::Start() {
    if (engine::Button* b = GetComponent<engine::Button>())
        b->onClick.AddListener([] { AudioAssistant::Shot("UIButton"); });
}

}  // namespace Korvane
