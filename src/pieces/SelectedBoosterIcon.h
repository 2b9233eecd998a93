#pragma once
// The picture of the booster being used, on the booster pages: the icon whose name matches the
// word "BoosterSelectedName" of the dynamic labels.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"

namespace Korvane {

class SelectedBoosterIcon : public engine::Component {
  public:
    engine::Ref<engine::Image> image;
    std::vector<std::string> icons;
    std::vector<std::string> names;

    void OnEnable() override { Refresh(); }
    void Refresh();
};

}  // namespace Korvane
