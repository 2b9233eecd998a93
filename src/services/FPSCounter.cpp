/*
 * Averages the rates of single frames over a window of unscaled time and writes the mean when the
 * window runs out.
 */
#include "services/FPSCounter.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace Korvane {

bool FPSCounter::enabledByOption = false;

void FPSCounter::Awake() {
    if (!text) text = engine::Ref(GetComponent<engine::Text>());
    timeleft = UpdateInterval;
}

void FPSCounter::Update() {
    const float dt = engine::Time::unscaledDeltaTime;
    // Skipping a zero step avoids dividing by it below.
    if (dt <= 0.f) return;
    timeleft -= dt;
    // Scaled by game speed: a 0.02 s frame at timeScale 0.5 adds 25, not 50.
    accum += engine::Time::timeScale / dt;
    ++frames;
    if (timeleft > 0.0) return;
    if (engine::Text* t = text.get()) t->text = fmt::format("FPS: {:.2f}", accum / frames);
    timeleft = UpdateInterval;
    accum = 0.0;
    frames = 0;
}

}  // namespace Korvane
