/*
 * Runs the board tutorials and the start window's booster explanations. Showing a container
 * activates the child named after its static currentTutorial and only the first step below it;
 * board steps then pass on through nextPage until EndTutorial records the tutorial as seen and
 * returns to the board. The outer container listens for page switches and offers one explanation
 * when the start window has settled. Both kinds share the seen list in the profile, and
 * currentTutorial must be set before a container is enabled, except that the board's container can
 * take it from the level.
 */
#include "session/TutorialPage.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/ControlAssistant.h"
#include "board/EnumCommon.h"
#include "board/Level.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Json.h"
#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "pieces/SUBoosterButton.h"
#include "profile/KorvanePrefs.h"
#include "profile/LevelStartPopup.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/SessionSupport.h"
#include "session/UIAssistant.h"

namespace Korvane {

TutorialPageTab* TutorialPageTab::main = nullptr;
TutorialType TutorialPageTab::currentTutorial = TutorialType::NONE;
TutorialPageOuterTab* TutorialPageOuterTab::main = nullptr;
TutorialPageOuterType TutorialPageOuterTab::currentTutorial = TutorialPageOuterType::NONE;

namespace {

const engine::ResetHook resetTutorials([] {
    TutorialPageTab::main = nullptr;
    TutorialPageTab::currentTutorial = TutorialType::NONE;
    TutorialPageOuterTab::main = nullptr;
    TutorialPageOuterTab::currentTutorial = TutorialPageOuterType::NONE;
});

// The seen tutorials, by name, as one JSON list in the profile's store.
constexpr const char* kSeenKey = "pf_tutorials_seen";

// An empty store, or a value that is not a list, reads as no tutorials seen. Entries that are not
// strings are skipped, and they disappear from the store at the next MarkSeen, which writes back
// only what was read here.
std::vector<std::string> ReadSeen() {
    std::vector<std::string> out;
    const std::string text = KorvanePrefs::GetString(kSeenKey, "");
    if (text.empty()) return out;
    const auto doc = engine::ParseJson(text);
    if (!doc.is_array()) {
        engine::Log::Warning("profile: '{}' is not a list of tutorials; read as none seen", kSeenKey);
        return out;
    }
    for (const auto& v : doc)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The tutorial's child of the container that holds this step.
std::string TutorialOf(const engine::Component* step) {
    // The container picks this parent by the tutorial type's name, so the name returned here is
    // the one that FilterLevel later looks up in the seen list.
    engine::Transform* p = step->transform()->parent();
    return p ? p->gameObject->name : std::string();
}

// Back to the board as soon as no panel animates (a page switch is dropped while one does).
engine::Routine ShowFieldWhenFree() {
    co_await engine::Until([] { return CPanel::uiAnimation == 0; });
    if (UIAssistant* ui = UIAssistant::main) ui->ShowPage("Field", false, true);
}

void ShowField() {
    // The wait runs on UIAssistant rather than on the step, because PressNext has already switched
    // the step's object off when the tutorial ends.
    if (UIAssistant* ui = UIAssistant::main) ui->StartCoroutine(ShowFieldWhenFree());
}

// With children set, the renderers of the whole subtree are added, inactive ones included;
// otherwise only those on the object itself. A null object adds nothing.
void Collect(engine::GameObject* go, bool children, std::vector<engine::Renderer*>& out) {
    if (!go) return;
    if (children) {
        for (auto* r : go->GetComponentsInChildren<engine::Renderer>(true)) out.push_back(r);
    } else {
        for (auto* r : go->GetComponents<engine::Renderer>()) out.push_back(r);
    }
}

}  // namespace

// --- container --------------------------------------------------------------------------------

TutorialPageTab::~TutorialPageTab() {
    if (main == this) main = nullptr;
}

void TutorialPageTab::Awake() { Install(); }

void TutorialPageTab::Install() {
    main = this;
    // Neither hook captures this object; they read static state and the profile, so they stay
    // valid after the container is destroyed. Calling Install again only assigns the same things
    // once more.
    SessionHooks::tutorialRunning = [] { return TutorialPageTab::currentTutorial != TutorialType::NONE; };
    SessionHooks::filterTutorial = [](LevelProfile& level) { TutorialPageTab::FilterLevel(level); };
}

void TutorialPageTab::OnEnable() {
    // The level start opens this page for the level's tutorial.
    if (currentTutorial == TutorialType::NONE && LevelProfile::main)
        currentTutorial = LevelProfile::main->tutorial;
    // The children of this container must be named exactly like the tutorial types, since the name
    // is the only link between the two.
    const std::string wanted(EnumCommon::GetName(currentTutorial));
    bool found = false;
    for (engine::Transform* child : transform()->children()) {
        const bool on = child->gameObject->name == wanted && currentTutorial != TutorialType::NONE;
        child->gameObject->SetActive(on);
        if (!on) continue;
        found = true;
        // Only the first step starts active. The later ones are switched on by the PressNext of
        // the step before them.
        bool first = true;
        for (engine::Transform* step : child->children()) {
            step->gameObject->SetActive(first);
            first = false;
        }
    }
    if (!found && currentTutorial != TutorialType::NONE)
        engine::Log::Warning("tutorial {} has no steps; the board opens as usual", wanted);
    // Input is limited to the "Tutorial" layer, to which Highlight moves the cells of a step that
    // waits for a swap. OnDisable puts the mask back to "Slot".
    if (ControlAssistant::main) ControlAssistant::main->SetLayerMask("Tutorial");
    if (!found) {
        // Nothing to show: straight on to the board.
        currentTutorial = TutorialType::NONE;
        if (LevelProfile::main) LevelProfile::main->tutorial = TutorialType::NONE;
        ShowField();
    }
}

void TutorialPageTab::OnDisable() {
    if (ControlAssistant::main) ControlAssistant::main->SetLayerMask("Slot");
    currentTutorial = TutorialType::NONE;
}

// Finds the first step that is active in the hierarchy; with the page hidden or no tutorial
// running the answer is null.
TutorialPage* TutorialPageTab::CurrentStep() {
    if (!main || !main->gameObject->activeInHierarchy() || currentTutorial == TutorialType::NONE)
        return nullptr;
    for (TutorialPage* p : main->gameObject->GetComponentsInChildren<TutorialPage>(false))
        if (p->gameObject->activeInHierarchy()) return p;
    return nullptr;
}

bool TutorialPageTab::Seen(std::string_view tutorialName) {
    const auto seen = ReadSeen();
    return std::find(seen.begin(), seen.end(), tutorialName) != seen.end();
}

// Empty names and "NONE" are not stored, and a name already in the list causes no write, so the
// list gains no duplicates. The store is saved at once, so the record does not wait for a later
// save.
void TutorialPageTab::MarkSeen(std::string_view tutorialName) {
    if (tutorialName.empty() || tutorialName == "NONE" || Seen(tutorialName)) return;
    auto seen = ReadSeen();
    seen.emplace_back(tutorialName);
    KorvanePrefs::SetString(kSeenKey, nlohmann::json(seen).dump());
    KorvanePrefs::Save();
}

// Changes only the profile passed in. A level without a tutorial, or with one not yet seen, is
// left alone.
void TutorialPageTab::FilterLevel(LevelProfile& level) {
    if (level.tutorial != TutorialType::NONE && Seen(EnumCommon::GetName(level.tutorial)))
        level.tutorial = TutorialType::NONE;
}

// --- one step ---------------------------------------------------------------------------------

void TutorialPage::Awake() {
    // OnEnable calls this too, so the flag keeps the buttons from getting a second listener, which
    // would handle each press twice.
    if (bound) return;
    bound = true;
    // The listeners hold a handle, so a press that comes after the step is destroyed does nothing.
    engine::Ref<TutorialPage> self(this);
    if (engine::Button* b = bntNext.get())
        b->onClick.AddListener([self] {
            if (self) self->PressNext();
        });
    if (engine::Button* b = bntSkip.get())
        b->onClick.AddListener([self] {
            if (self) self->PressSkip();
        });
}

// Moves the step's cells to the given object layer and lifts what lies on them to the "Tutorial"
// sorting layer, noting each old value for Restore. Cells without a slot are skipped. When the
// layer name is unknown, the cells keep their object layer but are still lifted for drawing.
void TutorialPage::Highlight(const std::string& layer) {
    const int objectLayer = engine::LayerMask::NameToLayer(layer);
    for (const int2& c : slotpoint) {
        Slot* slot = Slot::GetSlot(c);
        if (!slot) continue;
        if (objectLayer >= 0) {
            moved.push_back({engine::Ref<engine::GameObject>(slot->gameObject), slot->gameObject->layer});
            slot->gameObject->layer = objectLayer;
        }
        // Records a renderer before changing it; the other way round Restore would write back the
        // lifted values. All renderers of one piece get the same order.
        auto lift = [&](engine::GameObject* go, bool children, int order) {
            std::vector<engine::Renderer*> rs;
            Collect(go, children, rs);
            for (engine::Renderer* r : rs) {
                lifted.push_back({engine::Ref<engine::Renderer>(r), r->sortingLayerName, r->sortingOrder});
                r->sortingLayerName = "Tutorial";
                r->sortingOrder = order;
            }
        };
        // The orders stack the cell from the bottom up: slot 1, jam 2, biscuit 3, chip 8, block 9.
        // Only the slot's own renderers are taken here, since its contents are lifted separately
        // with their own orders.
        lift(slot->gameObject, false, 1);
        if (Jam* j = slot->jam.get()) lift(j->gameObject, true, 2);
        if (IBiscuit* b = slot->biscuit.get()) lift(b->gameObject, true, 3);
        if (Chip* ch = slot->chip.get()) lift(ch->gameObject, true, 8);
        if (IBlock* bl = slot->block.get()) lift(bl->gameObject, true, 9);
    }
}

// Both lists are walked backwards because a cell may be listed twice in slotpoint. Its first
// record then holds the original layer and its second the already changed one, so the original has
// to be written last. Objects destroyed meanwhile are skipped. The lists end up empty, which makes
// a second call harmless: WaitForUser, EndTutorial and OnDisable can all call this for the same
// step.
void TutorialPage::Restore() {
    // Back to where each one was drawn before the step lifted it.
    for (auto it = lifted.rbegin(); it != lifted.rend(); ++it)
        if (engine::Renderer* r = it->renderer.get()) {
            r->sortingLayerName = it->layer;
            r->sortingOrder = it->order;
        }
    lifted.clear();
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        if (engine::GameObject* go = it->cell.get()) go->layer = it->layer;
    moved.clear();
}

void TutorialPage::OnEnable() {
    Awake();
    // Anything still lifted is put back first, so that Highlight records original values and not
    // those of an earlier showing.
    Restore();
    if (waitforuserinter) StartCoroutine(WaitForUser());
    // A step that waits for the swap puts its cells on the layer the control mask names, so they
    // can be dragged. A step with a next button puts them on "UI", outside that mask.
    Highlight(waitforuserinter ? "Tutorial" : "UI");
    if (tutorialHand && !slotpoint.empty() && ContentAssistant::main) {
        if (Slot* first = Slot::GetSlot(slotpoint[0])) {
            engine::GameObject* hand =
                ContentAssistant::main->GetItem("TutorialHand", first->transform()->position());
            objHand = hand;
            // With two or more cells the hand glides from the first to the second in one second,
            // jumps back and starts again without end. With a single cell it stays where it is.
            if (hand && slotpoint.size() > 1)
                if (Slot* second = Slot::GetSlot(slotpoint[1]))
                    engine::Tween::Move(hand->transform, second->transform()->position(), 1.f)
                        .SetEase(engine::Ease::Linear)
                        .SetLoops(-1, engine::LoopType::Restart)
                        .SetTarget(hand);
        }
    }
    // WaitForUser switches the background, the buttons and the area off, so a step shown again has
    // to switch them back on.
    if (engine::Image* bg = imgBG.get()) {
        bg->gameObject->SetActive(true);
        bg->SetEnabled(true);
    }
    for (engine::Button* b : {bntNext.get(), bntSkip.get()})
        if (b) b->gameObject->SetActive(true);
    if (engine::GameObject* a = area.get()) a->SetActive(true);
}

// Leaving the step for whatever reason puts the cells back and removes the hand, whose tween would
// otherwise loop on.
void TutorialPage::OnDisable() {
    Restore();
    if (engine::GameObject* hand = objHand.get()) engine::Destroy(hand);
    objHand = nullptr;
}

// Waits for a swap to begin, clears the overlay so that the swap is seen on the normal board, and
// moves on once the swap is over and the session reports through CanIWait.
engine::Routine TutorialPage::WaitForUser() {
    co_await engine::Until([] { return SessionAssistant::main && SessionAssistant::main->swaping; });
    if (engine::GameObject* a = area.get()) a->SetActive(false);
    if (engine::Image* bg = imgBG.get()) bg->SetEnabled(false);
    for (engine::Button* b : {bntNext.get(), bntSkip.get()})
        if (b) b->gameObject->SetActive(false);
    if (engine::GameObject* hand = objHand.get()) hand->SetActive(false);
    // Done as soon as the swap starts, so the pieces do not travel or vanish while still drawn on
    // the tutorial's layer.
    Restore();
    // A session that has gone counts as finished here, so this wait cannot hang on it.
    co_await engine::Until([] { return !SessionAssistant::main || !SessionAssistant::main->swaping; });
    co_await Utils::WaitFor([] { return SessionAssistant::main && SessionAssistant::main->CanIWait(); },
                            0.5f);
    PressNext();
}

void TutorialPage::PressNext() {
    // The next page is fetched before this object is switched off, and the handle is checked
    // afterwards, because disabling can run code that destroys the step. Without a next page this
    // was the last step and the tutorial ends as complete.
    engine::GameObject* next = nextPage.get();
    engine::Ref<TutorialPage> self(this);
    gameObject->SetActive(false);
    if (next) {
        next->SetActive(true);
    } else if (self) {
        EndTutorial("complete");
    }
}

void TutorialPage::PressSkip() { EndTutorial("skip"); }

// Both ways out, the last next button and skip, end here, so a skipped tutorial counts as seen as
// well.
void TutorialPage::EndTutorial(const std::string& action) {
    Restore();
    const std::string tutorial = TutorialOf(this);
    TutorialPageTab::MarkSeen(tutorial);
    // Cleared before the return to the board, so the tutorialRunning hook already answers false
    // while the page changes.
    TutorialPageTab::currentTutorial = TutorialType::NONE;
    ShowField();
    SessionSupport::LogEvent("c_tutorial", SessionHooks::CurrentLevelString(), Lower(tutorial), action);
    // OnEnable of the container falls back to the level's tutorial, so leaving it set would start
    // the same one again at the next showing.
    if (LevelProfile::main) LevelProfile::main->tutorial = TutorialType::NONE;
}

// --- outer tutorial ---------------------------------------------------------------------------

TutorialPageOuterTab::~TutorialPageOuterTab() {
    if (main == this) main = nullptr;
    // A panel never shown is never woken, so its listener goes here too.
    OnDestroy();
}

void TutorialPageOuterTab::Awake() { Install(); }

void TutorialPageOuterTab::Install() {
    main = this;
    // The start window explains each start booster the first time it can be equipped there.
    if (pageListener) return;
    pageListener = UIAssistant::onShowPage.AddListener([](const std::string& page) {
        if (page == LevelStartPopup::pageName && LevelStartPopup::main && UIAssistant::main)
            UIAssistant::main->StartCoroutine(OfferWhenShown());
    });
}

void TutorialPageOuterTab::OnDestroy() {
    // Resetting the id to 0 lets this run from the destructor as well as before it without
    // removing the listener twice.
    if (pageListener) UIAssistant::onShowPage.RemoveListener(pageListener);
    pageListener = 0;
}

engine::Routine TutorialPageOuterTab::OfferWhenShown() {
    // The buttons know whether they are open once the window has come in.
    co_await engine::Until([] { return CPanel::uiAnimation == 0; });
    // The page is checked again because the player may have left the start window during the wait.
    if (UIAssistant::main && UIAssistant::main->CurrentPage == LevelStartPopup::pageName)
        Offer(ForStartWindow());
}

TutorialPageOuterType TutorialPageOuterTab::ForBooster(std::string_view itemId) {
    if (itemId == "bombs") return TutorialPageOuterType::SUBOOSTER_BOMBS;
    if (itemId == "ladybird") return TutorialPageOuterType::SUBOOSTER_LADYBIRD;
    if (itemId == "rainbow") return TutorialPageOuterType::SUBOOSTER_RAINBOW;
    if (itemId == "move") return TutorialPageOuterType::SUBOOSTER_MOVE;
    return TutorialPageOuterType::NONE;
}

// Returns NONE when the window does not exist or nothing is left to explain.
TutorialPageOuterType TutorialPageOuterTab::ForStartWindow() {
    const LevelStartPopup* popup = LevelStartPopup::main;
    if (!popup) return TutorialPageOuterType::NONE;
    auto seen = [](TutorialPageOuterType t) { return TutorialPageTab::Seen(SeenName(t)); };
    // A level may name its own.
    if (auto it = Level::all.find(popup->level); it != Level::all.end() && it->second) {
        // The level's own choice wins without a look at the booster buttons, but once seen it
        // gives way to the search below.
        const TutorialPageOuterType own = it->second->tutorial_outer;
        if (own != TutorialPageOuterType::NONE && !seen(own)) return own;
    }
    // Otherwise the start booster that opened first among those not explained yet.
    TutorialPageOuterType best = TutorialPageOuterType::NONE;
    int bestLevel = 0;
    for (SUBoosterButton* b : popup->gameObject->GetComponentsInChildren<SUBoosterButton>(false)) {
        const TutorialPageOuterType t = ForBooster(b->boosterItemId);
        if (t == TutorialPageOuterType::NONE || seen(t)) continue;
        const engine::Button* button = b->button.get();
        const engine::GameObject* open = b->active.get();
        // Skips boosters that cannot be equipped yet. A missing button or a missing active object
        // does not rule a booster out.
        if ((button && !button->interactable) || (open && !open->activeSelf())) continue;
        // With unseen boosters at limit levels 10 and 7, the one at 7 replaces the one at 10. On
        // equal levels the first one found stays.
        if (best == TutorialPageOuterType::NONE || b->limit_level < bestLevel) {
            best = t;
            bestLevel = b->limit_level;
        }
    }
    return best;
}

std::string TutorialPageOuterTab::SeenName(TutorialPageOuterType type) {
    // The prefix keeps these entries apart from the board tutorials, which are stored in the same
    // list without it.
    return "outer_" + std::string(EnumCommon::GetName(type));
}

void TutorialPageOuterTab::OnEnable() {
    const std::string wanted(EnumCommon::GetName(currentTutorial));
    for (engine::Transform* child : transform()->children()) {
        const bool on = child->gameObject->name == wanted && currentTutorial != TutorialPageOuterType::NONE;
        child->gameObject->SetActive(on);
        if (!on) continue;
        bool first = true;
        for (engine::Transform* step : child->children()) {
            step->gameObject->SetActive(first);
            first = false;
        }
    }
}

// Every check comes before MarkSeen, so a tutorial whose panel cannot be found is not used up and
// can be offered again later.
bool TutorialPageOuterTab::Offer(TutorialPageOuterType type) {
    if (type == TutorialPageOuterType::NONE || !main) return false;
    const std::string name = SeenName(type);
    if (TutorialPageTab::Seen(name)) return false;
    UIAssistant* ui = UIAssistant::main;
    CPanel* panel = ui ? ui->FindPanel("Tutorial_Outer") : nullptr;
    if (!panel) return false;
    // Over the window it explains, which comes later among the panels.
    panel->transform()->SetAsLastSibling();
    TutorialPageTab::MarkSeen(name);
    // Set before the panel is shown, because OnEnable chooses the child to activate from this
    // value.
    currentTutorial = type;
    ui->SetPanelVisible("Tutorial_Outer", true);
    return true;
}

void TutorialPageOuter::OnEnable() {
    if (waitforuserinter) StartCoroutine(WaitForPress());
}

engine::Routine TutorialPageOuter::WaitForPress() {
    // One wait for both: a press in the very frame the panel settles counts.
    co_await engine::Until([] { return CPanel::uiAnimation == 0 && engine::Input::GetMouseButtonDown(0); });
    // The tutorial was recorded as seen when it opened, so closing only clears the running type
    // and hides the panel.
    TutorialPageOuterTab::currentTutorial = TutorialPageOuterType::NONE;
    if (UIAssistant* ui = UIAssistant::main) ui->SetPanelVisible("Tutorial_Outer", false);
}

}  // namespace Korvane
