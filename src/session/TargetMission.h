#pragma once
// One counter of the level's target panel: what is left of one goal. Colour counters also serve
// as the places collected pieces fly to ("Target" + colour name).
#include <map>
#include <string>

#include "board/LevelProfile.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

namespace Korvane {

class TargetMission : public engine::Component {
  public:
    // Target items by object name, for the collection flights.
    static std::map<std::string, engine::Ref<engine::GameObject>> targetTrans;

    FieldTarget target = FieldTarget::None;
    // For FieldTarget::Color: the colour id.
    int id = -1;
    // Refresh the label periodically and register as a target item.
    bool update = true;
    engine::Ref<engine::GameObject> checkBox;
    engine::Ref<engine::Text> text;
    float lastTime = 0.f;
    float delay = 0.3f;

    TargetMission();

    // The item registered as "Target" + name, or null.
    static engine::GameObject* GetTargetItem(const std::string& name);

    void Awake() override;
    // Hides itself unless its goal is part of the level; else refreshes and registers.
    void OnEnable() override;
    void Update() override;

    // Whether the level's goals include this counter's.
    bool IsActiveForLevel() const;
    // What is left of the goal (not below 0). Side effect for sugar drops: once none is left to
    // collect, the generators create no more.
    int Count() const;
    void UpdateLabel();
};

}  // namespace Korvane
