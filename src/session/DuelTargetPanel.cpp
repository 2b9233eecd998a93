/*
 * Drives the bar in two steps: a coroutine recounts the jam cells every 0.3 seconds and sets
 * target, while Update moves progress towards it each frame in unscaled time. Counting starts only
 * once no tutorial runs, no panel animates and the session reports that it can wait, so until then
 * the bar rests at half. On a level without the duel goal the panel switches itself off as soon as
 * it is enabled.
 */
#include "session/DuelTargetPanel.h"

#include <algorithm>

#include "board/LevelProfile.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "session/BoardCensus.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"

namespace Korvane {

int DuelTargetPanel::jamAcount = 0;
int DuelTargetPanel::jamBcount = 0;
bool DuelTargetPanel::playerTurn = true;
DuelTargetPanel* DuelTargetPanel::shown = nullptr;

namespace {
const engine::ResetHook resetDuel([] {
    DuelTargetPanel::jamAcount = DuelTargetPanel::jamBcount = 0;
    DuelTargetPanel::playerTurn = true;
    DuelTargetPanel::shown = nullptr;
});
}  // namespace

DuelTargetPanel::~DuelTargetPanel() {
    // Only its own entry is cleared, so another panel shown since then keeps its place.
    if (shown == this) shown = nullptr;
}

float DuelTargetPanel::StepTowards(float p, float t, float dt) {
    const float most = 0.3f * std::max(dt, 0.f);
    // Clamping the gap to one step lands exactly on the target without swinging past it: going
    // from 0.5 to 0.75 takes about 0.83 seconds.
    return p + std::clamp(t - p, -most, most);
}

void DuelTargetPanel::OnEnable() {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level || !HasFlag(level->target, FieldTarget::Duel)) {
        gameObject->SetActive(false);
        return;
    }
    shown = this;
    progress = target = 0.5f;
    if (engine::Image* bar = progressBar.get()) bar->SetFillAmount(progress);
    StartCoroutine(CountRoutine());
}

void DuelTargetPanel::OnDisable() {
    if (shown == this) shown = nullptr;
    counting = false;
}

void DuelTargetPanel::Count() {
    jamAcount = BoardCensus::JamOfType("Jam A");
    jamBcount = BoardCensus::JamOfType("Jam B");
    // Guards the division on a board without jam; 30 cells against 10 give 0.75.
    if (jamAcount + jamBcount > 0)
        target = static_cast<float>(jamAcount) / static_cast<float>(jamAcount + jamBcount);
    else
        progress = 0.5f;
}

engine::Routine DuelTargetPanel::CountRoutine() {
    counting = false;
    co_await engine::Until(
        [] { return !(SessionHooks::tutorialRunning && SessionHooks::tutorialRunning()); });
    co_await Utils::WaitFor([] { return CPanel::uiAnimation == 0; }, 0.1f);
    co_await Utils::WaitFor([] { return SessionAssistant::main && SessionAssistant::main->CanIWait(); },
                            0.3f);
    counting = true;
    while (true) {
        Count();
        co_await engine::Seconds(0.3);
    }
}

void DuelTargetPanel::Update() {
    progress = StepTowards(progress, target, static_cast<float>(engine::Time::unscaledDeltaTime));
    if (engine::Image* bar = progressBar.get()) bar->SetFillAmount(progress);
}

}  // namespace Korvane
