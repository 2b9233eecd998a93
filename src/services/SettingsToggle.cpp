/*
 * Connects the settings controls to the assistants that hold the actual values. A toggle finds its
 * setting by the name of its game object and keeps no on/off state of its own. A press reads the
 * state, sets the opposite and redraws from the assistant, so the icon shows what was really
 * stored. The settings button picks its page by whether a level is being played, and the slider
 * loads its stored preference when enabled.
 */
#include "services/SettingsToggle.h"

#include "engine/Application.h"
#include "engine/Button.h"
#include "profile/KorvanePrefs.h"
#include "services/AudioAssistant.h"
#include "services/FrameAssistant.h"
#include "services/NotificationAssistant.h"
#include "services/UIMasks.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane {

void SettingsToggle::Awake() {
    if (!iconDisable) {
        if (engine::Transform* t = transform()->Find("disable")) iconDisable = engine::Ref(t->gameObject);
    }
    if (OnlyMobile && !IsPlatform::IsMobile()) {
        gameObject->SetActive(false);
        // Leaves before the click listener is added, so a hidden toggle never reacts.
        return;
    }
    if (auto* b = GetComponent<engine::Button>()) {
        // The listener holds a Ref and checks it on each click, so it does not depend on a bare
        // pointer to this component.
        engine::Ref<SettingsToggle> self(this);
        b->onClick.AddListener([self] {
            if (SettingsToggle* t = self.get()) t->ChangeToggle();
        });
    }
}

// Picks up changes made while the toggle was hidden.
void SettingsToggle::OnEnable() { Refresh(); }

// A missing assistant reads as off, except for Battery, where the negation makes it read as on. An
// unknown name is off.
bool SettingsToggle::IsOn() const {
    const std::string& which = gameObject->name;
    if (which == "Music") return AudioAssistant::main && AudioAssistant::main->IsMusicOn();
    if (which == "SFX") return AudioAssistant::main && AudioAssistant::main->IsSfxOn();
    if (which == "Notification") return NotificationAssistant::main && NotificationAssistant::main->isNotification;
    // The icon shows while power saving is off: "on" here means the full frame rate.
    if (which == "Battery") return !(FrameAssistant::main && FrameAssistant::main->isBattery);
    return false;
}

void SettingsToggle::Set(bool on) {
    const std::string& which = gameObject->name;
    if (which == "Music" && AudioAssistant::main) AudioAssistant::main->SetMusicOn(on);
    if (which == "SFX" && AudioAssistant::main) AudioAssistant::main->SetSfxOn(on);
    if (which == "Notification" && NotificationAssistant::main) NotificationAssistant::main->SetNotificationOn(on);
    // Inverted like the read: with power saving active IsOn is false, so a press calls Set(true)
    // and SetBattery(false).
    if (which == "Battery" && FrameAssistant::main) FrameAssistant::main->SetBattery(!on);
}

void SettingsToggle::Refresh() {
    if (engine::GameObject* icon = iconDisable.get()) icon->SetActive(!IsOn());
}

void SettingsToggle::ChangeToggle() {
    Set(!IsOn());
    Refresh();
}

void SettingsButton::Awake() {
    if (auto* b = GetComponent<engine::Button>()) {
        engine::Ref<SettingsButton> self(this);
        b->onClick.AddListener([self] {
            if (SettingsButton* s = self.get()) s->Open();
        });
    }
}

std::string SettingsButton::Target() const {
    const SessionAssistant* s = SessionAssistant::main;
    // Without a session the level list's page is chosen.
    return s && s->isPlaying ? inGameButton : inLevelListButton;
}

void SettingsButton::Open() {
    UIAssistant* ui = UIAssistant::main;
    if (!ui || CPanel::uiAnimation > 0) return;
    const std::string page = Target();
    // The board's own rules decide when its settings may open (not during a tutorial, say).
    if (page == "Settings" && SessionAssistant::main && SessionAssistant::main->isPlaying)
        SessionAssistant::main->ShowSettingPopup();
    else if (ui->FindPage(page))
        ui->ShowPage(page);
}

void PreferenceSlider::OnEnable() {
    // Set without notifying, so that loading the value does not count as a change by the player. A
    // missing preference gives 0.
    if (engine::Slider* s = slider.get()) s->SetValueWithoutNotify(KorvanePrefs::GetFloat(key, 0.f));
}

}  // namespace Korvane
