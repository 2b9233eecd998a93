#include "services/GameEntry.h"

#include "board/FieldAssistant.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "profile/StageList.h"
#include "profile/UserProfile.h"
#include "session/CPanel.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

GameEntry* GameEntry::main = nullptr;
std::function<engine::Coroutine()> GameEntry::configurationStep;

namespace {
engine::ResetHook resetGameEntry([] { GameEntry::configurationStep = nullptr; });

bool NoPanelAnimates() { return CPanel::uiAnimation == 0; }

void ShowPage(const char* name, bool cleanStack = false) {
    if (UIAssistant::main) UIAssistant::main->ShowPage(name, false, cleanStack);
}
}  // namespace

GameEntry::GameEntry() { main = this; }

GameEntry::~GameEntry() {
    if (main == this) main = nullptr;
}

void GameEntry::Awake() { main = this; }

void GameEntry::OnDestroy() {
    if (main == this) main = nullptr;
}

void GameEntry::Begin() {
    begun = true;
    StopCoroutine(titleRoutine);
    titleRoutine = StartCoroutine(TitleRoutine());
}

engine::Routine GameEntry::TitleRoutine() {
    // Whatever page the interface opened with finishes its clip first: a switch during one is refused.
    co_await engine::Until(NoPanelAnimates);
    ShowPage("TitleUI", true);
    co_await engine::Until(NoPanelAnimates);
    if (configurationStep) {
        if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", true);
        engine::Coroutine step = configurationStep();
        co_await step;
        if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", false);
        // Terms the server raised above what this profile accepted are asked for before play.
        auto accepted = [] {
            return !ProfileAssistant::main || !ProfileAssistant::main->local_profile ||
                   ProfileAssistant::main->local_profile->IsAgeeTerms();
        };
        if (!accepted()) {
            ShowPage("Terms");
            // The game goes on by itself only once they are accepted (the page's accept control).
            co_await engine::Until(accepted);
            co_await engine::Until(NoPanelAnimates);
        }
    }
    if (autoStartSeconds > 0.f) {
        co_await engine::Seconds(autoStartSeconds);
        StartImmediate();
    }
}

void GameEntry::StartImmediate() {
    if (entered) return;
    entered = true;
    StopCoroutine(titleRoutine);
    StartCoroutine(StartImmediateRoutine());
}

engine::Routine GameEntry::StartImmediateRoutine() {
    co_await engine::Until(NoPanelAnimates);
    ShowPage("Loading");
    co_await engine::Until(NoPanelAnimates);
    if (FieldAssistant::main) FieldAssistant::main->LoadLocalEpiversion();
    engine::Coroutine loading = StageList::LoadStage(StageList::GetStage(StageList::CurrentLevel()), false);
    co_await loading;
    if (ProfileAssistant::main) {
        ProfileAssistant::main->ProfileStart();
        co_return;
    }
    // No profile in this scene: straight to the map.
    if (SessionHooks::levelMapPopup) SessionHooks::levelMapPopup();
}

}  // namespace Korvane
