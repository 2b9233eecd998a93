/*
 * Thin helpers that let session code use pages, sound, tracking and the board without testing for
 * singletons itself. Where the UI or field object is absent, page changes and board removal do
 * nothing, page names come back empty and panels count as hidden. The helpers keep no state of
 * their own.
 */
#include "session/SessionSupport.h"

#include <fmt/format.h>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "services/AudioAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane::SessionSupport {

void ShowPage(std::string_view name) {
    if (UIAssistant::main) UIAssistant::main->ShowPage(name);
}
std::string CurrentPage() { return UIAssistant::main ? UIAssistant::main->CurrentPage : std::string(); }
std::string CurrentPageLower() {
    return UIAssistant::main ? UIAssistant::main->CurrentPageLower() : std::string();
}
bool PanelVisible(std::string_view name) {
    return UIAssistant::main && UIAssistant::main->GetPanelVisible(name);
}

void Shot(std::string_view sound) { AudioAssistant::Shot(sound); }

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
    // Reached only without a board folder; pieces that already left their cell are missed here.
    for (const auto& [coord, slot] : Slot::all)
        if (slot && slot->chip.get() && slot->chip->destroying) return true;
    return false;
}

void RemoveField() {
    if (FieldAssistant::main) FieldAssistant::main->RemoveField();
}

std::string LevelEventName(std::string_view prefix) {
    const int level = LevelProfile::main ? LevelProfile::main->level : 0;
    // Groups levels by thousands: level 12345 with "i_scene_start_" gives "i_scene_start_0012",
    // and levels below 1000 give 0000.
    return fmt::format("{}{:04d}", prefix, level / 1000);
}

}  // namespace Korvane::SessionSupport
