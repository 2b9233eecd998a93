#pragma once
// What the fruit crack and the stone crack share: the skin's look and the one-shot "death" play.
#include <string>

#include "engine/Animation.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Korvane {

class CrackEffect {
  public:
    // Puts the effect under the board folder at the given scale, applies the skin (from the
    // set-up pose), plays "death" once, waits for its end and destroys the object. Without a
    // skeleton or a "death" animation the object goes at once.
    static engine::Routine Run(engine::Component* owner, engine::SkeletonAnimation* anim, std::string skin,
                               float scale);
    // The tint a skin gives the effect's pictures: "rock_red" is the red piece colour, "ice_"
    // skins are icy blue, "rock_basic" and unknown names a stone grey.
    static engine::Color SkinTint(const std::string& skin);
};

}  // namespace Korvane
