#pragma once
// The duel's bar: the player's share of the jam cells, eased towards the count so it never jumps.
// Shown only on a duel level.
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Korvane {

class DuelTargetPanel : public engine::Component {
  public:
    static int jamAcount;
    static int jamBcount;
    // The match resolution reads it to choose whose jam a match lays.
    static bool playerTurn;
    // The live panel, for the dumps; null while none is shown.
    static DuelTargetPanel* shown;

    DuelTargetPanel() { name = "DuelTargetPanel"; }
    ~DuelTargetPanel() override;

    engine::Ref<engine::Image> progressBar;
    float progress = 0.5f;
    float target = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // progress moved towards target by at most 0.3 of the bar per second of dt.
    static float StepTowards(float progress, float target, float dt);
    // Counts the board's jam cells and sets target (or resets progress when there are none).
    void Count();

  private:
    engine::Routine CountRoutine();
    bool counting = false;
};

}  // namespace Korvane
