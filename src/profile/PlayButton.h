#pragma once
// The map's play button: plays the current level, or shows that every level is won.
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class PlayButton : public engine::Component {
  public:
    int level = 0;
    // Sprite names: 0 playable, 1 everything finished.
    std::string buttons[2];
    engine::Ref<engine::Button> bnt;
    engine::Ref<engine::Image> bntImg;
    // Shows the level to play ("{0}" stands for its number); optional.
    engine::Ref<engine::Text> label;
    std::string labelFormat = "{0}";

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Refresh();
    void OnClick();

  private:
    bool listening = false;
    int languageListener = 0;
};

}  // namespace Korvane
