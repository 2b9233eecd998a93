/*
 * Hides a result star when it is enabled, then polls until the judged score reaches the level's
 * threshold and lights it once. OnEnable clears the state and starts the wait; Update compares
 * Threshold with JudgedScore, which reads either the running session or the stored best. A lit
 * star stays lit until the next enable.
 */
#include "session/ScoreStar.h"

#include "board/LevelProfile.h"
#include "engine/Animation.h"
#include "engine/Image.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"

namespace Korvane {

std::function<int(int)> ScoreStar::getBestScore;

namespace {
const engine::ResetHook clearBest([] { ScoreStar::getBestScore = nullptr; });
constexpr float kStepSeconds = 0.5f;
}  // namespace

ScoreStar::ScoreStar() { name = "ScoreStar"; }

// Without a level the result is 0, which a score of 0 already meets, so Update checks for a level
// before asking.
int ScoreStar::Threshold() const {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level) return 0;
    switch (starType) {
        case StarType::First:
            return level->firstStarScore;
        case StarType::Second:
            return level->secondStarScore;
        case StarType::Third:
            return level->thirdStarScore;
    }
    return 0;
}

int ScoreStar::JudgedScore() const {
    if (fromCurrentScore) return SessionAssistant::main ? SessionAssistant::main->score : 0;
    const LevelProfile* level = LevelProfile::main.get();
    return getBestScore && level ? getBestScore(level->level) : 0;
}

void ScoreStar::OnEnable() {
    if (engine::Image* i = image.get()) i->SetEnabled(false);
    if (engine::GameObject* p = particle.get()) p->SetActive(false);
    filled = false;
    lastUpdate = static_cast<float>(engine::Time::unscaledTime);
}

void ScoreStar::Update() {
    if (filled || !LevelProfile::main) return;
    const float now = static_cast<float>(engine::Time::unscaledTime);
    if (now - lastUpdate < kStepSeconds * static_cast<float>(starType)) return;
    // The wait restarts before the score is judged, so a star that falls short is tried again one
    // full wait later.
    lastUpdate = now;
    if (Threshold() > JudgedScore()) return;
    filled = true;
    if (engine::Animation* a = anim.get()) {
        a->SetEnabled(true);
        a->Play();
    }
    if (engine::Image* i = image.get()) i->SetEnabled(true);
    if (engine::GameObject* p = particle.get()) p->SetActive(true);
}

}  // namespace Korvane
