/*
 * Lets the player equip boosters before a level and applies them once the level runs. The buttons
 * and the lock edit one shared list, bag, which holds the ids of the equipped boosters; Generate
 * later creates one effect object per known id in it. Each effect's Run coroutine waits for
 * tutorials, window animations and the board, charges the item and calls its own Apply. Charging
 * can remove an id from bag again, so the list changes while effects run.
 */
#include "pieces/SUBoosterButton.h"

#include <algorithm>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/World.h"
#include "pieces/BoosterButton.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ItemCounter.h"
#include "profile/ItemMask.h"
#include "profile/ProfileAssistant.h"
#include "services/LocalizationAssistant.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/SessionSupport.h"
#include "session/TutorialPage.h"
#include "session/UIAssistant.h"

namespace Korvane {

// Shared by all the buttons and kept in the order of equipping; SetEquiped checks before adding,
// so an id is not entered twice.
std::vector<std::string> SUBoosterButton::bag;

namespace {
// The bag is static and outlives the buttons, so it is emptied through the engine's reset hook.
const engine::ResetHook clearBag([] { SUBoosterButton::bag.clear(); });

UserProfile* Profile() {
    return ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
}

int ProfileLevel() {
    const UserProfile* p = Profile();
    // Without a profile the player counts as level 1, which locks the boosters with a higher
    // limit.
    return p ? p->current_level : 1;
}

bool InBag(const std::string& id) {
    return std::find(SUBoosterButton::bag.begin(), SUBoosterButton::bag.end(), id) != SUBoosterButton::bag.end();
}

void RemoveFromBag(const std::string& id) { std::erase(SUBoosterButton::bag, id); }

bool TutorialShown() { return TutorialPageTab::currentTutorial != TutorialType::NONE; }

bool BoardIdle() { return SessionAssistant::main && SessionAssistant::main->CanIWait(); }
}  // namespace

// --- the button -------------------------------------------------------------------------------------

std::string SUBoosterButton::EffectFor(const std::string& id) {
    if (id == "bombs") return "SUBoosterBombs";
    if (id == "rainbow") return "SUBoosterRainbow";
    if (id == "ladybird") return "SUBoosterLadybird";
    if (id == "move") return "SUBoosterMove";
    if (id == "time") return "SUBoosterTime";
    return {};
}

void SUBoosterButton::Generate(engine::Transform* parent) {
    ContentAssistant* content = ContentAssistant::main;
    if (!content) return;
    // A copy: an effect may take its id out of the bag.
    const std::vector<std::string> ids = bag;
    // Ids without an effect name or a template are passed over and stay in the bag.
    for (const std::string& id : ids) {
        const std::string name = EffectFor(id);
        if (name.empty()) continue;
        if (engine::GameObject* go = content->GetItem(name)) go->transform->SetParent(parent, false);
    }
}

void SUBoosterButton::Awake() {
    // Inactive children are included so that they carry the right id when they are shown later;
    // just the active ones are refreshed now.
    for (ItemCounter* c : gameObject->GetComponentsInChildren<ItemCounter>(true)) {
        c->itemID = boosterItemId;
        if (c->isActiveAndEnabled()) c->Refresh();
    }
    for (ItemMask* m : gameObject->GetComponentsInChildren<ItemMask>(true)) {
        m->itemID = boosterItemId;
        if (m->isActiveAndEnabled()) m->Refresh();
    }
    if (engine::Button* b = button.get()) listener = b->onClick.AddListener([this] { OnClick(); });
    // Shown as unequipped from the start, whatever the bag says; showing the window reads the bag.
    _equiped = true;
    // Because the field was forced to true, this call gets past the setter's change check; it sets
    // both marks and also takes the id out of the bag.
    SetEquiped(false);
}

void SUBoosterButton::OnDestroy() {
    if (engine::Button* b = button.get()) b->onClick.RemoveListener(listener);
    listener = 0;
}

void SUBoosterButton::SetEquiped(bool value) {
    // Nothing below runs for an unchanged value, neither the marks nor the bag. Callers that need
    // a full update first set _equiped to the opposite.
    if (value == _equiped) return;
    _equiped = value;
    if (engine::GameObject* go = selected.get()) go->SetActive(value);
    if (engine::GameObject* go = unselected.get()) go->SetActive(!value);
    if (value && !InBag(boosterItemId)) bag.push_back(boosterItemId);
    if (!value && InBag(boosterItemId)) RemoveFromBag(boosterItemId);
}

void SUBoosterButton::OnEnable() { Refresh(); }

void SUBoosterButton::Refresh() {
    const bool locked = ProfileLevel() < limit_level;
    if (engine::GameObject* go = inactive.get()) go->SetActive(locked);
    if (engine::GameObject* go = active.get()) go->SetActive(!locked);
    // A button with no active object assigned stays clickable; otherwise it follows the state set
    // just above.
    if (engine::Button* b = button.get()) b->interactable = !active || active->activeSelf();
    if (engine::Text* t = txtLimitLevel.get())
        t->text = LocalizationAssistant::Get("level_short") + std::to_string(limit_level);
    // Has to happen before the bag is read below, so that a locked booster shows as unequipped.
    if (locked) RemoveFromBag(boosterItemId);
    // The setter only acts on a change; the bag may have changed under a hidden button.
    _equiped = !InBag(boosterItemId);
    // The field now holds the opposite of the bag's answer, so the setter is certain to act and
    // both marks are rewritten.
    SetEquiped(InBag(boosterItemId));
    // Refresh can hide a visible title but does not bring back a hidden one; that happens on a
    // click.
    if (engine::GameObject* title = boosterTitle.get(); title && title->activeSelf())
        title->SetActive(!bag.empty());
}

void SUBoosterButton::OnClick() {
    if (engine::Button* b = button.get(); b && !b->interactable) return;
    const UserProfile* p = Profile();
    // With at least one item owned, a click toggles the booster. The item is not used up here but
    // in ChargeItem, during the level.
    if (p && p->Item(boosterItemId) >= 1) {
        SetEquiped(!_equiped);
        if (engine::GameObject* title = boosterTitle.get()) title->SetActive(!bag.empty());
        // The text belongs to the booster equipped last. Taking that one off shows the one
        // equipped before it, and with an empty bag the old text is left alone.
        if (!bag.empty())
            if (engine::Text* d = boosterDesc.get())
                d->text = LocalizationAssistant::Get("pack_" + bag.back());
        return;
    }
    // Reached when the player owns none: the id is stored before the store page is opened.
    BoosterButton::boosterSelectedId = boosterItemId;
    if (UIAssistant* ui = UIAssistant::main) ui->StackPage("StoreBooster", true);
}

// --- the lock -----------------------------------------------------------------------------------------

bool SUBoosterLocker::Locked() const {
    // Without a level profile the level is 0, so any positive unlockFrom keeps the lock on.
    const int level = LevelProfile::main ? LevelProfile::main->level : 0;
    return level < unlockFrom;
}

void SUBoosterLocker::Start() {
    started = true;
    if (engine::Transform* t = transform()->Find("Icon")) {
        icon = t->gameObject->GetComponent<engine::Image>();
        // The normal sprite is remembered before Refresh can put the locked one in its place. A
        // sprite already set in unlockedIcon is kept.
        if (engine::Image* img = icon.get(); img && unlockedIcon.empty()) unlockedIcon = img->sprite;
    }
    if (engine::Transform* t = transform()->Find("Selected")) selectedMark = t->gameObject;
    if (engine::Transform* t = transform()->Find("Unselected")) unselectedMark = t->gameObject;
    if (!button) button = GetComponent<engine::Button>();
    if (!sub) sub = GetComponent<SUBoosterButton>();
    Refresh();
}

void SUBoosterLocker::OnEnable() {
    // Before Start has run, the icon and marks have not been looked up, so the first refresh is
    // left to Start.
    if (started) Refresh();
}

void SUBoosterLocker::Refresh() {
    const bool locked = Locked();
    if (engine::Image* img = icon.get()) img->sprite = locked ? lockedIcon : unlockedIcon;
    SUBoosterButton* s = sub.get();
    // Equipped before the lock came down: one click takes it off.
    if (locked && s && InBag(s->boosterItemId)) s->OnClick();
    // Comes after the click above, because OnClick ignores a button that is not interactable.
    if (engine::Button* b = button.get())
        b->interactable = !locked && (!s || !s->active || s->active->activeSelf());
    // Read after that click, so the marks show its result.
    const bool equipped = s && s->equiped();
    if (engine::GameObject* go = selectedMark.get()) go->SetActive(!locked && equipped);
    if (engine::GameObject* go = unselectedMark.get()) go->SetActive(!locked && !equipped);
}

// --- the effects ----------------------------------------------------------------------------------------

void ISUBoosterEffect::Start() { StartCoroutine(Run()); }

void ISUBoosterEffect::Place(const std::string& kind) {
    if (FieldAssistant* field = FieldAssistant::main) field->AddPowerup(kind);
}

namespace {
// A placing booster that finds no simple piece places nothing; it is not charged for that.
bool Places(const ISUBoosterEffect* e) {
    // Every effect other than the move and time boosters counts as placing.
    return dynamic_cast<const SUBoosterMove*>(e) == nullptr &&
           dynamic_cast<const SUBoosterTime*>(e) == nullptr;
}

bool AnySimplePiece() {
    if (!Slot::folder) return false;
    // Busy pieces do not count, so a board whose simple pieces are all busy answers false.
    for (const auto& [coord, s] : Slot::all)
        if (const Chip* c = s->chip.get(); c && c->chipType == "SimpleChip" && !c->busy) return true;
    return false;
}

void ChargeItem(const std::string& id) {
    if (UserProfile* p = Profile()) {
        (*p)[id] -= 1;
        // Using up the last item also unequips it: a count of 1 drops to 0 and the id leaves the
        // bag, while with 2 it stays equipped for the next level.
        if (p->Item(id) <= 0) RemoveFromBag(id);
    }
    ItemCounter::RefreshAll();
    if (AchievementsAssistant::main)
        AchievementsAssistant::main->RegisterEvent(AchievementType::use_booster, 1);
}
}  // namespace

engine::Routine ISUBoosterEffect::Run() {
    const bool placing = Places(this);
    // Move and time boosters need no piece on the board, so they are charged before the waits.
    // Placing ones are charged after them, once a piece has been found.
    if (!placing) ChargeItem(id);
    // The waits run one after another and earlier conditions are not tested again: a tutorial that
    // opens during the later waits does not hold the effect back.
    co_await engine::Until([] { return !TutorialShown(); });
    co_await engine::Until([] { return CPanel::uiAnimation == 0; });
    co_await Utils::WaitFor(BoardIdle, IdleWait());
    // Evaluated after the waits, so it judges the board as it is just before Apply.
    const bool used = !placing || AnySimplePiece();
    if (placing && used) {
        ChargeItem(id);
        // Nothing else happens in this event: the new piece is born in one of its own.
        if (SessionAssistant* s = SessionAssistant::main) s->EventCounter();
    }
    if (used) Apply();
    engine::Destroy(gameObject);
    // A placing booster that found no piece ends here: its object is removed, but nothing is
    // charged, marked as used or logged.
    if (!used) co_return;
    if (SessionAssistant* s = SessionAssistant::main) s->useBooster = BOOSTER_USE::BOOSTER;
    SessionSupport::LogEvent("c_item_use", SessionSupport::CurrentPageLower(),
                             SessionHooks::CurrentLevelString(), id, 1);
}

void SUBoosterMove::Apply() {
    // Adds to what is left, so 12 moves become 15.
    if (SessionAssistant* s = SessionAssistant::main) s->movesCount += 3;
}

void SUBoosterTime::Apply() {
    if (SessionAssistant* s = SessionAssistant::main) s->timeLeft += 5.f;
}

}  // namespace Korvane
