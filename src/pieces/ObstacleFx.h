#pragma once
// What the obstacle kinds share around their clips: playing a clip and waiting for its end, and
// the one-shot effects they leave on the board.
#include <string>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace Korvane {

class ObstacleFx {
  public:
    // Plays the clip once and ends when it has played through, when something else replaces it
    // or when the player goes. An unknown clip ends at once.
    static engine::Routine PlayOnce(engine::Ref<engine::SkeletonAnimation> anim, std::string clip);
    // Plays the clip once, without waiting.
    static void Play(engine::SkeletonAnimation* anim, const std::string& clip);
    static void Loop(engine::SkeletonAnimation* anim, const std::string& clip);

    // An effect template from the store, placed at position under the board's folder, scaled and
    // removed after life seconds. Null when the store has no such template.
    static engine::GameObject* ShowEffect(const std::string& name, const engine::Vector3& position,
                                          float scale, float life);
};

}  // namespace Korvane
