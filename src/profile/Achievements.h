#pragma once
// One row of the achievements page: the type's icon, its stars, title and description, progress
// bar and counts, the reward and the claim button, and the stamp once it is complete.
#include <array>
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Tween.h"

namespace Korvane {

class Achievements : public engine::Component {
  public:
    // The achievement type name of the row.
    std::string typestring;
    // Holds one icon per type, named after it; only the row's own is shown.
    engine::Ref<engine::GameObject> icons;
    engine::Ref<engine::Button> btnClaim;
    // Sprites of the claim button: [0] claimable, [1] not yet.
    std::array<std::string, 2> bntImages;
    engine::Ref<engine::Image> imgGreat;
    // Five star children; the first GetStarCount are shown.
    engine::Ref<engine::GameObject> starsOn;
    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtDescription;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> txtProcess;
    engine::Ref<engine::Text> txtCoins;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Refresh();
    void PressClaim();
    // Shows another type in this row (a list reusing its rows); its stamp plays anew.
    void SetType(const std::string& type);

  private:
    void Stamp();
    engine::Tween stamp;
    bool stamped = false;
    int clickListener = 0;
};

}  // namespace Korvane
