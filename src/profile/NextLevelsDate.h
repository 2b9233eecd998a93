#pragma once
// "D-3": whole days until the next levels come out, or nothing once that date has passed.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "profile/TickTime.h"

namespace Korvane {

class NextLevelsDate : public engine::Component {
  public:
    // Nothing in the game sets it: a build with the countdown supplies the date.
    static TickTime nextTimeLevels;

    engine::Ref<engine::Text> label;

    void OnEnable() override;
    static std::string Countdown(const TickTime& now);
};

}  // namespace Korvane
