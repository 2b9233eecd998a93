#pragma once
// The text of the two windows that speak of a life: the one that says why a life went at this start
// (a level left unfinished last time), and the question asked before a started level is left or
// started again. Read whenever the window opens.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class LivesNotice : public engine::Component {
  public:
    enum class Kind { Lost, Leave };
    Kind kind = Kind::Lost;
    engine::Ref<engine::Text> txtMessage;
    // What the leave window asks about: starting the level again rather than going to the map.
    static bool askRetry;

    void OnEnable() override;
    void Refresh();

    // The phrases with their numbers filled in ("{0}" the level, "{1}" the lives).
    static std::string LostText(int level, int livesLeft);
    static std::string LeaveText(int level, int livesAfter, bool retry, bool costsLife);
};

}  // namespace Korvane
