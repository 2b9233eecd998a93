/*
 * Switches a colour icon off on enable unless its id stands among the first entries of the
 * session's colour mask.
 */
#include "session/TargetSubMission.h"

#include <algorithm>

#include "board/LevelProfile.h"
#include "engine/GameObject.h"
#include "session/SessionAssistant.h"

namespace Korvane {

TargetSubMission::TargetSubMission() { name = "TargetSubMission"; }

bool TargetSubMission::IsBossColor() const {
    const LevelProfile* level = LevelProfile::main.get();
    const SessionAssistant* session = SessionAssistant::main;
    if (!level || !session) return false;
    // The clamp bounds the loop for odd level values; a count of 2 with a mask starting 4, 1
    // accepts only ids 4 and 1.
    const int n = std::clamp(level->targetBossColorCount, 0, SessionAssistant::colorsCount);
    for (int i = 0; i < n; ++i)
        if (session->colorMask[i] == id) return true;
    return false;
}

void TargetSubMission::OnEnable() {
    if (!IsBossColor()) gameObject->SetActive(false);
}

}  // namespace Korvane
