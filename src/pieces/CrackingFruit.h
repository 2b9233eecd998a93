#pragma once
// The burst left behind by a destroyed piece: a fruit crack in the piece's skin that plays its
// "death" animation once on the board folder and then removes itself.
#include <string>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace Korvane {

class CrackingFruit : public engine::Component {
  public:
    engine::Ref<engine::SkeletonAnimation> anim;
    std::string skin;

    // "CrackingOY" for "orange" and "yellow", "CrackingRGBV" for any other colour, at position
    // with the skin. Null when the template store has no such template.
    static CrackingFruit* Bubbling(const std::string& color, const std::string& skinName,
                                   const engine::Vector3& position);
    // The template Bubbling takes for a colour name.
    static const char* TemplateFor(const std::string& color);

    void Start() override;

  private:
    engine::Routine Crack();
};

}  // namespace Korvane
