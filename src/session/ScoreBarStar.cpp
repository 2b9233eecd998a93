/*
 * Takes its lit state from the session's star count when enabled, then waits for onStarGet to
 * light the icon and play its clip. The listener holds a plain pointer to this object, so
 * disabling must take it off.
 */
#include "session/ScoreBarStar.h"

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "session/SessionAssistant.h"

namespace Korvane {

ScoreBarStar::ScoreBarStar() { name = "ScoreBarStar"; }

void ScoreBarStar::Awake() {
    anim = GetComponent<engine::Animation>();
    image = GetComponent<engine::Image>();
    if (engine::Animation* a = anim.get()) state = a->clip;
    restPosition = transform()->localPosition;
}

void ScoreBarStar::OnEnable() {
    transform()->localScale = engine::Vector3(0.f);
    const int stars = SessionAssistant::main ? SessionAssistant::main->stars : 0;
    // The enum starts at 0: with 2 stars the first and second are lit and the third is not.
    filled = stars > static_cast<int>(starType);
    if (engine::Image* i = image.get()) i->SetEnabled(filled);
    // The clip may have been cut off midway, so the pose is put back to rest.
    transform()->localPosition = restPosition;
    transform()->localEulerAngles = engine::Vector3(0.f);
    transform()->localScale = engine::Vector3(1.f);
    if (!listener) listener = ScoreBar::onStarGet.AddListener([this](StarType s) { OnStar(s); });
}

void ScoreBarStar::OnDisable() {
    if (listener) ScoreBar::onStarGet.RemoveListener(listener);
    listener = 0;
}

void ScoreBarStar::OnStar(StarType s) {
    if (s != starType) return;
    filled = true;
    if (engine::Image* i = image.get()) i->SetEnabled(true);
    if (engine::Animation* a = anim.get()) {
        a->SetEnabled(true);
        if (!state.empty()) a->Play(state);
    }
}

}  // namespace Korvane
