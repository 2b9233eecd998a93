#pragma once
// A bar of colour counters: one item per colour, each with its count ("Text") and tick ("check").
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace Korvane {

class ColorTargetBar : public engine::Component {
  public:
    static ColorTargetBar* main;
    static std::vector<engine::Ref<engine::GameObject>> staticItems;

    std::vector<engine::Ref<engine::GameObject>> items;
    std::vector<engine::Ref<engine::Text>> counters;
    std::vector<engine::Ref<engine::GameObject>> checks;
    int z = 0;
    bool active = false;

    ColorTargetBar();
    ~ColorTargetBar() override;

    // Finds each item's "Text" label and "check" object.
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Refresh();
};

}  // namespace Korvane
