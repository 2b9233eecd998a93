#pragma once
// The in-level booster bar: one button per booster under the board, shown by the level's limit
// kind, each making its booster's logic object when pressed; and the confirm control of the
// booster use page.
#include <string>
#include <utility>
#include <vector>

#include "board/LevelProfile.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

enum class BoosterButtonType : int32_t { Page = 0, Use = 1, Tutorial = 2 };

class BoosterButton : public engine::Component {
  public:
    using BoosterButtonType = Korvane::BoosterButtonType;

    // The id and type of the last pressed button; the booster store reads the id too.
    static std::string boosterSelectedId;
    static BoosterButtonType bbtype;

    std::string logic_content;
    std::string boosterItemId;
    BoosterButtonType type = BoosterButtonType::Page;
    // What UseItem calls on this button ("OnClick" is the one it knows).
    std::string value;
    int limit_level = 0;
    engine::Ref<engine::GameObject> active;
    engine::Ref<engine::GameObject> inactive;
    engine::Ref<engine::Text> txtLimitLevel;
    engine::Ref<engine::Button> bnt;
    std::vector<Limitation> limitationMask;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Refresh();
    // Below limit_level the button shows its locked face and does nothing.
    bool Unlocked() const;
    void OnClick();
    void UseItem();

  private:
    int listener = 0;
};

class BoosterList : public engine::Component {
  public:
    std::vector<std::pair<Limitation, engine::Ref<engine::GameObject>>> limitationPairs;

    void Awake() override;
    void OnEnable() override;
    void Refresh();
};

class BoosterUse : public engine::Component {
  public:
    // Set by the confirm control; the shaker waits for it.
    static bool busy;
    static void UseItem() { busy = true; }
};

}  // namespace Korvane
