#pragma once
// The daily spin: eight segments from the daily reward table on a wheel that speeds up, waits for
// the stop button and then settles on the segment the profile's draw decided - never where the
// player stopped it - overshooting a little first for suspense.
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace Korvane {

class SpinWheel : public engine::Component {
  public:
    static constexpr float segmentAngle = 45.f;

    engine::Ref<engine::GameObject> wheel;
    engine::Ref<engine::Animation> cursor;
    std::string cursorClipName = "SWCursor";
    engine::Ref<engine::Button> stopButton;
    engine::Ref<engine::GameObject> nextSpinDaily;
    std::vector<std::string> rewardIcons;
    float maxspeed = 45.f;
    float accelate = 1.f;

    int target = 0;
    float target_angle = 0.f;
    float current_angle = 0.f;
    float intrigue = 0.f;
    float speed = 0.f;

    // The spin's steps, for the page and tests.
    enum class Phase { Waiting, Accelerating, FullSpeed, Settling, Done };
    Phase phase() const { return state; }
    // The farthest the settling went past (negative) or short of (positive) the target.
    float overshoot() const { return turnBack; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void FillSegments();
    // Starts the wheel when the daily spin is due, else shows the wait.
    void TryToSpin();
    // The stop button.
    void Stop();
    // The wheel's angle, z degrees.
    float WheelAngle() const;

  private:
    engine::Routine SpinRoutine();
    engine::Routine SettleRoutine();
    void Apply();
    void PlayButton(const char* clip);
    void Result();
    Phase state = Phase::Waiting;
    bool stopPressed = false;
    float turnBack = 0.f;
};

}  // namespace Korvane
