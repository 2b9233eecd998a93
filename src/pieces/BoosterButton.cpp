/*
 * Runs the booster bar: BoosterList decides which buttons suit the level's limit kind, and each
 * button locks or opens itself by level number. A press records the booster in the shared statics,
 * opens a page and then creates the logic object, which gets a pointer back to the button. A Page
 * or Use booster with no stock leads to the store page instead, and no logic is made.
 */
#include "pieces/BoosterButton.h"

#include "board/ContentAssistant.h"
#include "board/Level.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "pieces/IBoosterLogic.h"
#include "profile/BoosterShopButton.h"
#include "profile/ItemCounter.h"
#include "profile/ItemMask.h"
#include "profile/ProfileAssistant.h"
#include "services/LocalizationAssistant.h"
#include "session/SessionAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane {

std::string BoosterButton::boosterSelectedId;
BoosterButtonType BoosterButton::bbtype = BoosterButtonType::Tutorial;
bool BoosterUse::busy = false;

namespace {
const engine::ResetHook clearStatics([] {
    BoosterButton::boosterSelectedId.clear();
    BoosterButton::bbtype = BoosterButtonType::Tutorial;
    BoosterUse::busy = false;
});

// Without a level this is 0, so buttons with a positive limit_level stay locked.
int CurrentLevelNumber() {
    if (LevelProfile::main) return LevelProfile::main->level;
    return 0;
}
}  // namespace

void BoosterButton::Awake() {
    // The store's booster tab picks the booster pressed last.
    BoosterShopButton::boosterSelected = [] () -> std::string& { return BoosterButton::boosterSelectedId; };
    // The counters and masks below this button learn their item id here, inactive ones included.
    // Only those already enabled are refreshed now.
    for (ItemCounter* c : gameObject->GetComponentsInChildren<ItemCounter>(true)) {
        c->itemID = boosterItemId;
        if (c->isActiveAndEnabled()) c->Refresh();
    }
    for (ItemMask* m : gameObject->GetComponentsInChildren<ItemMask>(true)) {
        m->itemID = boosterItemId;
        if (m->isActiveAndEnabled()) m->Refresh();
    }
    if (engine::Button* b = bnt.get()) listener = b->onClick.AddListener([this] { OnClick(); });
}

void BoosterButton::OnDestroy() {
    if (engine::Button* b = bnt.get()) b->onClick.RemoveListener(listener);
    listener = 0;
}

void BoosterButton::OnEnable() { Refresh(); }

bool BoosterButton::Unlocked() const { return CurrentLevelNumber() >= limit_level; }

void BoosterButton::Refresh() {
    const bool locked = !Unlocked();
    if (engine::GameObject* go = inactive.get()) go->SetActive(locked);
    if (engine::GameObject* go = active.get()) go->SetActive(!locked);
    if (engine::Text* t = txtLimitLevel.get())
        t->text = LocalizationAssistant::Get("level_short") + std::to_string(limit_level);
    if (engine::Button* b = bnt.get()) b->interactable = !locked;
}

void BoosterButton::OnClick() {
    if (!Unlocked()) return;
    SessionAssistant* session = SessionAssistant::main;
    // A press is dropped unless the session both can wait and accepts interaction.
    if (!session || !session->CanIWait() || !session->iteraction) return;
    UIAssistant* ui = UIAssistant::main;
    // Recorded before the stock check, because the store reads the id when an empty booster sends
    // the player there.
    bbtype = type;
    boosterSelectedId = boosterItemId;
    std::string page;
    // The tutorial type skips the stock check, so it works with none owned.
    if (type == BoosterButtonType::Tutorial) {
        page = boosterItemId == "shaker" ? "BoosterUse" : "BoosterSelect";
    } else {
        const UserProfile* p = ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
        // A missing profile is treated like an empty stock.
        if (!p || p->Item(boosterItemId) <= 0) {
            if (ui) ui->StackPage("StoreBooster", true);
            return;
        }
        page = type == BoosterButtonType::Use ? "BoosterUse" : "BoosterSelect";
    }
    if (ui) ui->ShowPage(page);
    // Made after the page change, which would end it otherwise.
    if (ContentAssistant* content = ContentAssistant::main)
        if (engine::GameObject* go = content->GetItem(logic_content, engine::Vector3(0.f)))
            if (IBoosterLogic* logic = go->GetComponent<IBoosterLogic>()) logic->booster = this;
}

void BoosterButton::UseItem() {
    if (value == "OnClick") OnClick();
}

// A button gets one pair for each limit kind in its mask, so the same object can appear several
// times in the list.
void BoosterList::Awake() {
    limitationPairs.clear();
    for (engine::Transform* child : transform()->children()) {
        BoosterButton* b = child->gameObject->GetComponent<BoosterButton>();
        if (!b) continue;
        for (Limitation l : b->limitationMask) limitationPairs.emplace_back(l, child->gameObject);
    }
}

void BoosterList::OnEnable() { Refresh(); }

void BoosterList::Refresh() {
    if (!LevelProfile::main) return;
    // Hiding all buttons before showing the matches matters for those with several pairs. With
    // kinds A and B in a level of kind A, a single pass would show the button for A and hide it
    // again for B.
    for (auto& [l, go] : limitationPairs)
        if (go) go->SetActive(false);
    for (auto& [l, go] : limitationPairs)
        if (go && l == LevelProfile::main->limitation) go->SetActive(true);
}

}  // namespace Korvane
