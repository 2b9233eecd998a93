#include "services/ServiceAssistant.h"

#include "board/FieldAssistant.h"
#include "engine/GameObject.h"
#include "profile/ProfileAssistant.h"
#include "profile/TickTime.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

ServiceAssistant* ServiceAssistant::main = nullptr;

namespace {
bool NoPanelAnimates() { return CPanel::uiAnimation == 0; }
bool SyncDone() { return !SessionHooks::isSyncDone || SessionHooks::isSyncDone(); }

// The weekly calendar's page is there to open: the page is known and its panel has contents.
bool WeekRewardPageReady() {
    UIAssistant* ui = UIAssistant::main;
    if (!ui || !ui->FindPage("WeekReward")) return false;
    CPanel* panel = ui->FindPanel("WeekReward");
    return panel && !panel->gameObject->transform->children().empty();
}

bool WeekRewardDue() {
    if (ProfileAssistant::main && ProfileAssistant::main->local_profile)
        return ProfileAssistant::main->local_profile->week_reward <= TickTime::Now();
    return false;
}
}  // namespace

ServiceAssistant::ServiceAssistant() { main = this; }

ServiceAssistant::~ServiceAssistant() {
    if (main == this) main = nullptr;
}

void ServiceAssistant::Awake() {
    main = this;
    // The first map of a run is the start-up one (the profile start); later ones come back from a level.
    SessionHooks::levelMapPopup = [] {
        ServiceAssistant* s = ServiceAssistant::main;
        if (s) s->LevelMapPopup(s->startupShown ? EventPopup::NONE : EventPopup::EVENT_STARTUP);
    };
}

void ServiceAssistant::OnDestroy() {
    if (main == this) main = nullptr;
}

void ServiceAssistant::LevelMapPopup(EventPopup evt) {
    // A second call (the profile start and a quick way back) restarts the sequence, never doubles it.
    StopCoroutine(popupRoutine);
    popupRoutine = StartCoroutine(LevelMapPopupRoutine(evt));
}

engine::Routine ServiceAssistant::LevelMapPopupRoutine(EventPopup evt) {
    co_await engine::Until([] { return NoPanelAnimates() && SyncDone(); });
    if (UIAssistant::main) UIAssistant::main->ShowPage("LevelList");
    if (FieldAssistant::main) FieldAssistant::main->RemoveField();
    co_await engine::Until(NoPanelAnimates);
    if (evt == EventPopup::EVENT_STARTUP) {
        startupShown = true;
        TrackingAssistant::LogEvent("i_scene_main", "success");
    }
    UIAssistant* ui = UIAssistant::main;
    if (!ui) co_return;
    if (!daily_reward_showed && WeekRewardPageReady() && WeekRewardDue()) {
        daily_reward_showed = true;
        ui->StackPage("WeekReward", false);
    }
    // Opens what was stacked (the weekly calendar) over the map.
    if (ui->IsExistStackPage()) ui->ShowPreviousPage();
}

}  // namespace Korvane
