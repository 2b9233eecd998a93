#pragma once
// Opens the booster store on one booster. Below its level it shows its locked face and
// cannot be pressed.
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class BoosterShopButton : public engine::Component {
  public:
    // The booster last chosen, shared with the in-level booster buttons: they point this at their
    // own selection when they exist; until then the store keeps it here.
    static std::function<std::string&()> boosterSelected;
    static std::string& SelectedBooster();

    std::string boosterItemId;
    int limit_level = 0;
    engine::Ref<engine::GameObject> active;
    engine::Ref<engine::GameObject> inactive;
    engine::Ref<engine::Text> txtLimitLevel;
    engine::Ref<engine::Button> button;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Refresh();
    void OnClick();

  private:
    int listener = 0;
};

}  // namespace Korvane
