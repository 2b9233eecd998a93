/*
 * Keeps the engine's target frame rate in step with a stored switch: Awake reads and applies it,
 * SetBattery applies and saves a new value, and OnDestroy puts the target back to 0.
 */
#include "services/FrameAssistant.h"

#include "engine/Application.h"
#include "profile/KorvanePrefs.h"

namespace Korvane {

FrameAssistant* FrameAssistant::main = nullptr;

FrameAssistant::FrameAssistant() { main = this; }

FrameAssistant::~FrameAssistant() {
    // A later instance may have taken over main; it must stay registered.
    if (main == this) main = nullptr;
}

void FrameAssistant::Awake() {
    main = this;
    isBattery = KorvanePrefs::GetBool("set_Battery", false);
    engine::Application::targetFrameRate = TargetFrameRate();
}

void FrameAssistant::OnDestroy() {
    if (main == this) main = nullptr;
    engine::Application::targetFrameRate = 0;
}

void FrameAssistant::SetBattery(bool on) {
    isBattery = on;
    engine::Application::targetFrameRate = TargetFrameRate();
    KorvanePrefs::SetBool("set_Battery", on);
    KorvanePrefs::Save();
}

}  // namespace Korvane
