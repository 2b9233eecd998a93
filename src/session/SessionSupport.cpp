#include "session/SessionSupport.h"

#include <fmt/format.h>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "services/TrackingAssistant.h"

// The interface and audio controllers join the game separately; until one is there,
// its part of the session is silent.
#if __has_include("session/UIAssistant.h")
#include "session/UIAssistant.h"
#define ZF_SESSION_HAS_UI 1
#endif
#if __has_include("services/AudioAssistant.h")
#include "services/AudioAssistant.h"
#define ZF_SESSION_HAS_AUDIO 1
#endif

namespace Korvane::SessionSupport {

#ifdef ZF_SESSION_HAS_UI
void ShowPage(std::string_view name) {
    if (UIAssistant::main) UIAssistant::main->ShowPage(name);
}
std::string CurrentPage() { return UIAssistant::main ? UIAssistant::main->CurrentPage : std::string(); }
std::string CurrentPageLower() { return UIAssistant::main ? UIAssistant::main->CurrentPageLower() : std::string(); }
bool PanelVisible(std::string_view name) { return UIAssistant::main && UIAssistant::main->GetPanelVisible(name); }
#else
void ShowPage(std::string_view) {}
std::string CurrentPage() { return {}; }
std::string CurrentPageLower() { return {}; }
bool PanelVisible(std::string_view) { return false; }
#endif

void Shot(std::string_view sound) {
#ifdef ZF_SESSION_HAS_AUDIO
    AudioAssistant::Shot(sound);
#else
    (void)sound;
#endif
}

void LogEventTexts(std::string_view name, std::vector<std::string> options) {
    TrackingAssistant::LogEventWith(name, std::move(options));
}

bool AnyChipDestroying() {
    // Pieces on their way out may already have left their cell, so ask the whole board.
    if (engine::GameObject* folder = Slot::folder.get()) {
        for (Chip* c : folder->GetComponentsInChildren<Chip>(true))
            if (c->destroying) return true;
        return false;
    }
    for (const auto& [coord, slot] : Slot::all)
        if (slot && slot->chip.get() && slot->chip->destroying) return true;
    return false;
}

void RemoveField() {
    if (FieldAssistant::main) FieldAssistant::main->RemoveField();
}

std::string LevelEventName(std::string_view prefix) {
    const int level = LevelProfile::main ? LevelProfile::main->level : 0;
    return fmt::format("{}{:04d}", prefix, level / 1000);
}

}  // namespace Korvane::SessionSupport
