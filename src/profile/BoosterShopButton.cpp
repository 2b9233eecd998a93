/*
 * Shows a locked or an open face by comparing the player's level with limit_level, and on a press
 * stores its booster as the selected one and brings up the booster store. The selection lives in
 * one shared string, here or wherever boosterSelected points.
 */
#include "profile/BoosterShopButton.h"

#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "services/LocalizationAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane {

std::function<std::string&()> BoosterShopButton::boosterSelected;

namespace {
std::string g_selected;
const engine::ResetHook clearStatics([] {
    BoosterShopButton::boosterSelected = nullptr;
    g_selected.clear();
});
}  // namespace

// Returns a reference, so callers write straight into whichever string is in use.
std::string& BoosterShopButton::SelectedBooster() { return boosterSelected ? boosterSelected() : g_selected; }

void BoosterShopButton::Awake() {
    if (engine::Button* b = button.get()) listener = b->onClick.AddListener([this] { OnClick(); });
}

void BoosterShopButton::OnDestroy() {
    // The listener holds a bare this, so it must go before the component does.
    if (engine::Button* b = button.get()) b->onClick.RemoveListener(listener);
}

void BoosterShopButton::OnEnable() { Refresh(); }

void BoosterShopButton::Refresh() {
    const UserProfile* p = ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
    // Without a profile the player counts as level 1. With limit_level 8, level 7 is locked and
    // level 8 is open.
    const bool locked = (p ? p->current_level : 1) < limit_level;
    if (engine::GameObject* go = inactive.get()) go->SetActive(locked);
    if (engine::GameObject* go = active.get()) go->SetActive(!locked);
    // A button without lock looks (the coin store's "Boosters") is never locked.
    if (engine::Button* b = button.get()) b->interactable = !locked;
    if (engine::Text* t = txtLimitLevel.get())
        t->text = LocalizationAssistant::Get("level_short") + std::to_string(limit_level);
}

void BoosterShopButton::OnClick() {
    if (engine::Button* b = button.get(); b && !b->interactable) return;
    // Stored before the store is shown or refreshed, so the store finds the new choice.
    SelectedBooster() = boosterItemId;
    UIAssistant* ui = UIAssistant::main;
    if (!ui) return;
    if (ui->CurrentPage == "StoreBooster")
        // Already open: show it again so its tab picks the new booster.
        ui->SetPanelRefresh("StoreBooster");
    else
        ui->StackPage("StoreBooster", true);
}

}  // namespace Korvane
