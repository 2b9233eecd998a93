/*
 * Runs a booster from the moment its object is enabled until the board page returns. OnEnable
 * starts the Logic coroutine, which waits for an idle board and for a target or a confirmation,
 * plays its animation, changes the board, charges the item and ends in Finish. Finish shows the
 * "Field" page; the page listener set in Awake answers with Disable, which stops the coroutine and
 * destroys the object. The same listener ends the logic when another page opens early. Targeted
 * boosters share one Logic and differ in IsValid and Act.
 */
#include "pieces/IBoosterLogic.h"

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/ControlAssistant.h"
#include "board/FieldAssistant.h"
#include "board/GameCamera.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "pieces/BoosterButton.h"
#include "pieces/Jam.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileAssistant.h"
#include "services/AudioAssistant.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/SessionSupport.h"
#include "session/UIAssistant.h"

namespace Korvane {

engine::Ref<IBoosterLogic> IBoosterLogic::current;

namespace {

const engine::ResetHook clearCurrent([] { IBoosterLogic::current = nullptr; });

bool BoardIdle() { return SessionAssistant::main && SessionAssistant::main->CanIWait(); }

void Sound(const char* name) { SessionSupport::Shot(name); }

UserProfile* Profile() {
    return ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
}

// A new touch this frame, on a cell of the board; null otherwise.
Slot* TouchedCell() {
    if (!engine::Input::GetMouseButtonDown(0) && engine::Input::touchCount() == 0) return nullptr;
    if (!engine::Input::GetMouseButtonDown(0)) return nullptr;
    ControlAssistant* control = ControlAssistant::main;
    return control ? control->GetSlotFromTouch() : nullptr;
}

}  // namespace

IBoosterLogic::~IBoosterLogic() {
    // OnDestroy and Disable zero pageListener once they have removed it, so this acts only when
    // neither has run. The listener captures this object and must not outlive it.
    if (pageListener) UIAssistant::onShowPage.RemoveListener(pageListener);
}

void IBoosterLogic::Awake() {
    current = this;
    pageListener = UIAssistant::onShowPage.AddListener([this](const std::string& page) { Disable(page); });
}

void IBoosterLogic::OnEnable() {
    if (turnOffController && ControlAssistant::main) ControlAssistant::main->SetEnabled(false);
    StartCoroutine(Logic());
}

void IBoosterLogic::OnDisable() {
    if (turnOffController && ControlAssistant::main) ControlAssistant::main->SetEnabled(true);
}

void IBoosterLogic::OnDestroy() {
    // Awake of a later logic overwrites current, so it is cleared only while it still names this
    // one.
    if (current.get() == this) current = nullptr;
    ShowHighlights(false);
    for (auto& [c, m] : marks)
        if (m) engine::Destroy(m.get());
    marks.clear();
    if (pageListener) UIAssistant::onShowPage.RemoveListener(pageListener);
    pageListener = 0;
}

void IBoosterLogic::Disable(const std::string&) {
    // The kind's own clean-up comes before the coroutine is stopped: BoosterSwitch gives swaps
    // back here, because its Logic may never get as far as its own Unmute call.
    Disable();
    // The object lives on until the end of the frame, so it is unhooked now and a second page
    // change in that time does not come back here.
    if (pageListener) UIAssistant::onShowPage.RemoveListener(pageListener);
    pageListener = 0;
    // The routine stops at once: a page change may not leave half an action to run on.
    StopAllCoroutines();
    ShowHighlights(false);
    if (current.get() == this) current = nullptr;
    engine::Destroy(gameObject);
}

bool IBoosterLogic::IsTutorial() const { return BoosterButton::bbtype == BoosterButtonType::Tutorial; }

void IBoosterLogic::ShowAnimation(bool visible) {
    if (engine::GameObject* go = animObject.get()) go->SetActive(visible);
}

// The result follows the skeleton alone. Without one the picture's clip may still play, but the
// caller gets null and WaitForTrack lets it go on at once.
std::shared_ptr<engine::TrackEntry> IBoosterLogic::PlayAnimation(const std::string& name) {
    if (engine::Animation* a = look.get(); a && a->GetClip(name)) {
        a->Stop();
        a->Play(name);
    }
    engine::SkeletonAnimation* s = anim.get();
    return s ? s->SetAnimation(0, name, false) : nullptr;
}

engine::Routine IBoosterLogic::WaitForTrack(std::shared_ptr<engine::TrackEntry> track) {
    if (!track) co_return;
    while (!track->IsComplete()) co_await engine::NextFrame();
}

void IBoosterLogic::Charge(bool refreshCounters) {
    // Counted before the tutorial check, so a tutorial use adds to the achievement yet costs no
    // item.
    if (AchievementsAssistant::main) AchievementsAssistant::main->RegisterEvent(AchievementType::use_booster, 1);
    if (IsTutorial()) return;
    if (UserProfile* p = Profile()) (*p)[ItemId()] -= 1;
    if (refreshCounters) ItemCounter::RefreshAll();
}

engine::Routine IBoosterLogic::Finish() {
    if (SessionAssistant* s = SessionAssistant::main) s->useBooster = BOOSTER_USE::BOOSTER;
    // A page is refused while a panel moves; the board page must come, or the logic would stay.
    co_await engine::Until([] { return CPanel::uiAnimation == 0; });
    // Read before the page changes, because ShowPage can set off the listener that ends this
    // logic.
    const std::string item = ItemId();
    SessionSupport::ShowPage("Field");
    SessionSupport::LogEvent("c_item_use", SessionSupport::CurrentPageLower(), SessionHooks::CurrentLevelString(),
                             item, 1);
}

// Marks are made on demand, one per coordinate, and afterwards only switched on or off. Calling
// this each frame therefore follows the board as cells become valid or stop being so, without
// making new objects.
void IBoosterLogic::ShowHighlights(bool visible) {
    if (!visible) {
        for (auto& [c, m] : marks)
            if (engine::GameObject* go = m.get()) go->SetActive(false);
        return;
    }
    ContentAssistant* content = ContentAssistant::main;
    for (const auto& [coord, slot] : Slot::all) {
        const bool valid = ValidTarget(slot);
        auto it = marks.find(coord);
        if (it == marks.end() || !it->second) {
            if (!valid || !content || highlightTemplate.empty()) continue;
            engine::GameObject* go = content->GetItem(highlightTemplate, slot->transform()->position());
            if (!go) continue;
            go->transform->SetParent(slot->transform(), true);
            // The map may still hold an entry whose object is gone; a plain insert would keep that
            // dead entry, so it is overwritten.
            it = marks.insert_or_assign(coord, engine::Ref<engine::GameObject>(go)).first;
        }
        if (engine::GameObject* go = it->second.get(); go && go->activeSelf() != valid) go->SetActive(valid);
    }
}

// --- cross, spoon, finger ------------------------------------------------------------------------

engine::Routine ITargetBooster::Logic() {
    ShowAnimation(false);
    co_await Utils::WaitFor(BoardIdle, 0.1f);
    engine::Ref<Slot> target;
    while (true) {
        // The last touched cell is kept even when it is not valid, and it is tested again each
        // frame. If a suitable piece falls into it later, it is accepted without another touch.
        if (Slot* touched = TouchedCell()) target = touched;
        Slot* t = target.get();
        if (t && IsValid(t)) break;
        ShowHighlights(true);
        co_await engine::NextFrame();
    }
    ShowHighlights(false);
    transform()->SetPosition(target->transform()->position());
    ShowAnimation(true);
    Sound("BoosterSpoon");
    auto hit = PlayAnimation("hit");
    co_await engine::Seconds(0.5);
    // The hit lands half a second into the animation. The cell is looked up again after that wait;
    // if it is gone, Act is skipped, and with it the charge made there, while Finish still runs.
    if (Slot* t = target.get()) Act(t);
    co_await WaitForTrack(hit);
    ShowAnimation(false);
    co_await Finish();
}

namespace {
// A missing cell or one without a piece gives false. Cross and finger therefore refuse empty
// cells, while the negated test in BoosterCut lets them through.
bool Holds(const Slot* s, const char* kind) {
    const Chip* c = s ? s->chip.get() : nullptr;
    return c && c->chipType == kind;
}

void ShakeCamera() {
    if (GameCamera::main) GameCamera::main->ShakeCamera();
}

// The chosen piece becomes a special of that kind with its colour, and goes off at once: the event
// count moves past the new piece's birth so it is not protected by it.
void Detonate(Slot* target, const char* kind) {
    FieldAssistant* field = FieldAssistant::main;
    SessionAssistant* session = SessionAssistant::main;
    Chip* old = target->chip.get();
    if (!field || !old) return;
    // AddPowerup is given only a place and a kind, so the colour is saved from the old piece
    // before that call and put on the new one.
    const int id = old->id;
    Chip* bomb = field->AddPowerup(target->coord, kind);
    if (!bomb) return;
    bomb->id = id;
    if (session) session->EventCounter();
    bomb->DestroyChip();
}
}  // namespace

bool BoosterCross::IsValid(Slot* s) const { return Holds(s, "SimpleChip"); }

void BoosterCross::Act(Slot* target) {
    ShakeCamera();
    Charge(true);
    Detonate(target, "CrossBomb");
}

// Empty and blocked cells count too; only a cell holding a "Sugar" piece, or no cell, is refused.
bool BoosterCut::IsValid(Slot* s) const { return s && !Holds(s, "Sugar"); }

void BoosterCut::Act(Slot* target) {
    ShakeCamera();
    // Finish waits until this count is back at zero, so each path through Act must reach the
    // matching decrement; an early return in between would hold the board page back.
    ++CPanel::uiAnimation;
    Charge(true);
    SessionAssistant* session = SessionAssistant::main;
    // Opens a new event for the spoon. A block stamped with count 7 refuses an unforced hit while
    // the count is 7 and takes it at 8.
    if (session) session->EventCounter();
    const int2 coord = target->coord;
    if (FieldAssistant* field = FieldAssistant::main) {
        field->BlockCrush(coord, false, false);
        field->BiscuitCrush(coord);
    }
    // The piece is hit in an event of its own, apart from the block and biscuit hits.
    if (session) session->EventCounter();
    // The hits above may have changed the cell.
    if (Slot* s = Slot::GetSlot(coord))
        if (Chip* c = s->chip.get()) {
            // The piece takes the jam kind its cell already has, so its destruction does not
            // change the jam there. Without jam the kind is empty, and JamIt paints nothing for an
            // empty kind.
            c->jamType = Jam::GetType(s);
            c->DestroyChip();
        }
    --CPanel::uiAnimation;
}

bool BoosterFinger::IsValid(Slot* s) const { return Holds(s, "SimpleChip"); }

void BoosterFinger::Act(Slot* target) {
    ShakeCamera();
    Charge(true);
    Detonate(target, "UltraColorBomb");
}

// --- shaker -----------------------------------------------------------------------------------------

engine::Routine BoosterShake::Logic() {
    ShowAnimation(false);
    while (!BoosterUse::busy) co_await engine::NextFrame();
    // The flag is used up here, so one confirmation starts one shuffle.
    BoosterUse::busy = false;
    ShowAnimation(true);
    co_await Utils::WaitFor(BoardIdle, 0.1f);
    Sound("BoosterShaker");
    co_await WaitForTrack(PlayAnimation("[2]character_happy_item_magic"));
    if (SessionAssistant* s = SessionAssistant::main) co_await s->Shuffle(true, false);
    ShowAnimation(false);
    // Charged only after the shuffle has ended; a page change during the waits above stops the
    // routine before this line.
    Charge(true);
    co_await Finish();
}

// --- hand ---------------------------------------------------------------------------------------------

void BoosterSwitch::Unmute() {
    // The flag records that this logic did the muting, so repeated calls, or one made before Logic
    // has muted anything, leave the touch control alone.
    if (!muted) return;
    muted = false;
    if (ControlAssistant::main) ControlAssistant::main->MuteSwaps(false);
}

void BoosterSwitch::Disable() { Unmute(); }

engine::Routine BoosterSwitch::Logic() {
    ShowAnimation(false);
    co_await Utils::WaitFor(BoardIdle, 0.1f);
    first = nullptr;
    second = nullptr;
    if (ControlAssistant::main) {
        ControlAssistant::main->MuteSwaps(true);
        muted = true;
    }
    auto resetCursor = [] {
        if (ControlAssistant::main) ControlAssistant::main->InitCursor();
    };
    while (!first || !second) {
        co_await engine::NextFrame();
        Slot* touched = TouchedCell();
        Chip* piece = touched ? touched->chip.get() : nullptr;
        if (!piece) continue;
        // Both choices are weak references. If the first piece is destroyed while the player
        // decides, it reads as null and the next touch chooses a first piece again.
        if (!first) {
            first = piece;
        } else if (first.get() == piece) {
            // Touching the chosen piece a second time takes the choice back.
            first = nullptr;
            resetCursor();
        } else {
            second = piece;
        }
    }
    resetCursor();
    Charge(false);
    Unmute();
    transform()->SetPosition(engine::Vector3(0.f));
    ShowAnimation(true);
    SessionAssistant* session = SessionAssistant::main;
    if (session) session->iteraction = false;
    Sound("BoosterHand");
    co_await WaitForTrack(PlayAnimation("[2]character_happy_item_gloves1"));
    session = SessionAssistant::main;
    if (session) {
        session->iteraction = true;
        // Either piece may have gone during the animation; then no swap is tried.
        if (first && second) {
            session->SwapByPlayer(first.get(), second.get(), true, false);
            // The swap spends a move and counts as the player's when it ends; taken back here, so
            // the booster's swap is free and grows no hazard. A refused swap spent nothing.
            if (session->swaping) {
                // With swapEvent 5 and movesCount 12, these lines give 4 and 13 while the swap is
                // under way; its own counting at the end brings them back to 5 and 12.
                session->swapEvent -= 1;
                session->movesCount += 1;
            }
        }
    }
    ShowAnimation(false);
    co_await Finish();
}

}  // namespace Korvane
