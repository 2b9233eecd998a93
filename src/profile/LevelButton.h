#pragma once
// A level on the map: its number, its stars, and whether it is locked or the current one.
// Tapping an unlocked level loads its stage and starts it.
#include "board/LevelProfile.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class LevelButton : public engine::Component {
  public:
    int level = 0;
    Difficults difficult = Difficults::Normal;
    engine::Ref<engine::GameObject> Frame;
    engine::Ref<engine::GameObject> imgLocked;
    engine::Ref<engine::GameObject> imgCurrent;
    engine::Ref<engine::GameObject> isHard;
    // Star display: child i - 1 is star i.
    engine::Ref<engine::GameObject> stars;
    engine::Ref<engine::Button> bnt;
    engine::Ref<engine::Text> level_number;
    bool isInitialize = false;

    void Awake() override;
    void OnEnable() override;

    // Shows the level's state from the profile; runs once unless forced.
    void Initialize(bool force);
    void OnClick();
    bool IsLocked() const;

  private:
    bool listening = false;
};

}  // namespace Korvane
