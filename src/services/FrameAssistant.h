#pragma once
// The frame rate: power saving ("set_Battery") halves it.
#include "engine/Component.h"

namespace Korvane {

class FrameAssistant : public engine::Component {
  public:
    static FrameAssistant* main;

    int BaseFPS = 60;
    bool isBattery = false;

    FrameAssistant();
    ~FrameAssistant() override;

    void Awake() override;
    void OnDestroy() override;
    // Applies the rate and stores the switch.
    void SetBattery(bool on);
    // The rate asked of the back end.
    int TargetFrameRate() const { return isBattery ? BaseFPS / 2 : BaseFPS; }
};

}  // namespace Korvane
