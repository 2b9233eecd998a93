#pragma once
// The settings page: a switch per setting (its object's name picks it: "Music", "SFX",
// "Notification", "Battery") showing its "disable" child while the setting is off, the button
// that opens the settings of the board or of the map, and a slider showing a stored number.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Slider.h"

namespace Korvane {

class SettingsToggle : public engine::Component {
  public:
    bool OnlyMobile = false;
    engine::Ref<engine::GameObject> iconDisable;

    void Awake() override;
    void OnEnable() override;
    void Refresh();
    void ChangeToggle();
    // The setting its name picks, as it stands; false for an unknown name.
    bool IsOn() const;

  private:
    void Set(bool on);
};

class SettingsButton : public engine::Component {
  public:
    std::string inGameButton = "Settings";
    std::string inLevelListButton = "MapSettings";

    void Awake() override;
    // The page it opens now.
    std::string Target() const;
    void Open();
};

class PreferenceSlider : public engine::Component {
  public:
    std::string key;
    engine::Ref<engine::Slider> slider;

    void OnEnable() override;
};

}  // namespace Korvane
