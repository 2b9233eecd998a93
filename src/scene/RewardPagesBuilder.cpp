/*
 * Fills the claim screens, the spin wheel, the weekly calendar, the settings and the map's button
 * bar from JSON, then ties behaviour to the built parts by path. The work has two phases:
 * BuildRewardPanels registers panels and pages, and BuildRewardPages fills panels that must exist
 * by then. Buttons get their behaviour from a component that holds them, from a listener added
 * here, or from a shared table of named actions. Where a component needs its references when it
 * wakes, its object is kept switched off while it is being wired.
 */
#include "scene/RewardPagesBuilder.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "profile/Bonus.h"
#include "profile/BonusTab.h"
#include "profile/DailyBonus.h"
#include "profile/DailyRewardBox.h"
#include "profile/FreeCoins.h"
#include "profile/HourlyBonus.h"
#include "profile/SpinWheel.h"
#include "profile/WeekBonus.h"
#include "scene/HudBuilder.h"
#include "scene/LanguageScene.h"
#include "scene/PagesBuilder.h"
#include "scene/ProfilePagesBuilder.h"
#include "scene/SceneFile.h"
#include "services/AndroidBackButton.h"
#include "services/ButtonSound.h"
#include "services/FPSCounter.h"
#include "services/LinearAnimatior.h"
#include "services/ServiceAssistant.h"
#include "services/SettingsToggle.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"

namespace Korvane::scene {

using nlohmann::json;

namespace {

// Opens the log messages of these builders and is also handed to ReadSceneObject, so errors in
// reading and in building carry the same name.
const char* kWho = "reward pages";

// Null root and empty path both give null, so lookups can be nested and an absent key does not
// resolve to root itself.
engine::GameObject* At(engine::GameObject* root, const std::string& path) {
    if (!root || path.empty()) return nullptr;
    engine::Transform* t = root->transform->Find(path);
    return t ? t->gameObject : nullptr;
}

// A part the data names but the looks lack: logged, and the page works without it.
engine::GameObject* Need(engine::GameObject* root, const json& spec, const char* key,
                         const std::string& page) {
    // No path in the data means the part is not wanted and is not logged; a path that leads
    // nowhere is.
    const std::string path = engine::JsonText(spec, key);
    if (path.empty()) return nullptr;
    engine::GameObject* go = At(root, path);
    if (!go) engine::Log::Error("{}: {} has no \"{}\" for its {}", kWho, page, path, key);
    return go;
}

// Adds a listener beside those already on the button, so a part can carry a component and an
// action at once.
void OnClick(engine::GameObject* go, std::function<void()> f) {
    if (engine::Button* b = MakeButton(go)) b->onClick.AddListener(std::move(f));
}

// A press during a panel motion is dropped, since uiAnimation has to be zero before a page change
// may start.
void ShowPage(const char* page) {
    if (UIAssistant::main && CPanel::uiAnimation == 0) UIAssistant::main->ShowPage(page);
}

// "sway": {"path": {"rotZvelocity": -30, ...}}: decorations turning or pulsing on their own.
void AddSway(engine::GameObject* root, const json& spec) {
    // Each key is a path from root. An unknown path and a value that is no object share one
    // message, and the other entries still apply.
    const json sway = spec.value("sway", json::object());
    for (const auto& [path, f] : sway.items()) {
        engine::GameObject* go = At(root, path);
        if (!go || !f.is_object()) {
            engine::Log::Error("{}: nothing to sway at \"{}\"", kWho, path);
            continue;
        }
        auto* a = go->AddComponent<LinearAnimatior>();
        a->rotZvelocity = engine::JsonNumber(f, "rotZvelocity", 0.f);
        a->rotZampl = engine::JsonNumber(f, "rotZampl", 0.f);
        a->rotZfreq = engine::JsonNumber(f, "rotZfreq", 0.f);
        // The switches follow from the numbers. {"rotZvelocity": -30} turns the rotation on and
        // leaves the size alone, while a frequency without an amplitude switches nothing on.
        a->rotZ = a->rotZvelocity != 0.f || a->rotZampl != 0.f;
        // Both axes get the same amplitude and frequency, so the decoration keeps its proportions
        // while it pulses.
        a->sizeXampl = a->sizeYampl = engine::JsonNumber(f, "sizeAmpl", 0.f);
        a->sizeXfreq = a->sizeYfreq = engine::JsonNumber(f, "sizeFreq", 0.f);
        a->sizeX = a->sizeY = a->sizeXampl != 0.f;
    }
}

// The sway comes after the nodes because its paths point at objects they create.
void Nodes(const json& spec, engine::GameObject* parent, const json& prefabs) {
    for (const auto& n : spec.value("nodes", json::array())) BuildHudNode(n, parent, prefabs);
    AddSway(parent, spec);
}

template <class F>
void Service(F f) {
    // Takes a pointer to a member function and calls it on the assistant present at the time of
    // the press; without one the press does nothing.
    if (ServiceAssistant* s = ServiceAssistant::main) (s->*f)();
}

// What the link and answer buttons of these pages do, by the names the data uses.
const std::map<std::string, std::function<void()>>& Actions() {
    // Built once, on first use, and shared by the pages. The entries capture nothing and look up
    // their assistants when they run, so the table may be made before those exist. The keys are
    // the words the data must use.
    static const std::map<std::string, std::function<void()>> actions = {
        {"rateit", [] { Service(&ServiceAssistant::RateIt); }},
        {"ratelater", [] { Service(&ServiceAssistant::RateLater); }},
        {"ratenothanks", [] { Service(&ServiceAssistant::RateNoThanks); }},
        {"visitfanpage", [] { Service(&ServiceAssistant::VisitFanpage); }},
        {"helpdesk", [] { Service(&ServiceAssistant::HelpShiftSupport); }},
        {"privacy", [] { Service(&ServiceAssistant::OpenPrivacyURL); }},
        {"terms", [] { Service(&ServiceAssistant::OpenTermsURL); }},
        {"developerpage", [] { Service(&ServiceAssistant::OpenDeveloperGames); }},
        {"achievements", [] { Service(&ServiceAssistant::ShowAchivements); }},
        {"leaderboard", [] { Service(&ServiceAssistant::ShowLeaderBoard); }},
        {"share",
         [] {
             if (ServiceAssistant* s = ServiceAssistant::main) s->SharingJust();
         }},
        {"update", [] { Service(&ServiceAssistant::DownloadUpdate); }},
        {"quit", [] { Service(&ServiceAssistant::Quit); }},
        {"map", [] { ShowPage("LevelList"); }},
        {"coinstore", [] { ShowPage("StoreCoin"); }},
        // Back to the page it was opened over (the map when there is none).
        {"previous",
         [] {
             UIAssistant* ui = UIAssistant::main;
             if (!ui || CPanel::uiAnimation > 0) return;
             // Either a stacked page or a remembered previous page is enough to go back. With
             // neither there is nothing to return to, so the map is named outright.
             if (ui->IsExistStackPage() || !ui->previousPage.empty())
                 ui->ShowPreviousPage();
             else
                 ui->ShowPage("LevelList");
         }},
    };
    return actions;
}

// "actions": {"path": "name", ...}
void WireActions(engine::GameObject* root, const json& spec, const std::string& page) {
    // Call after Nodes, since the keys are paths to built objects. Wrong actions are logged one by
    // one, whereas a "back" path that finds nothing is passed over without a message.
    const json actions = spec.value("actions", json::object());
    for (const auto& [path, name] : actions.items()) {
        engine::GameObject* go = At(root, path);
        // A value that is not text is looked up as an empty name, finds nothing and is reported
        // like an unknown action.
        auto a = Actions().find(name.is_string() ? name.get<std::string>() : std::string());
        if (!go || a == Actions().end()) {
            engine::Log::Error("{}: {} wires \"{}\" to {}, which is not there; skipped", kWho, page, path,
                               name.dump());
            continue;
        }
        OnClick(go, a->second);
    }
    // The back key answers with these buttons.
    for (const auto& path : spec.value("back", json::array()))
        if (engine::GameObject* go = path.is_string() ? At(root, path.get<std::string>()) : nullptr)
            go->AddComponent<AndroidBackButton>();
}

// One picture child per item id, named after it, for pages that show "only the reward's".
void AddItemIcons(engine::GameObject* parent, const json& sprites, const json& prefabs) {
    // A null parent is allowed, so callers may pass on the result of a node that could not be
    // built.
    if (!parent) return;
    // Builds a child for each item, not only for the one to be shown. They are stretched over the
    // same area, so the page picks by name which one is visible.
    for (const auto& [id, sprite] : sprites.items())
        BuildHudNode(json{{"name", id},
                          {"anchor", {0, 0, 1, 1}},
                          {"image",
                           {{"sprite", sprite.is_string() ? sprite.get<std::string>() : ""},
                            {"preserveAspect", true}}}},
                     parent, prefabs);
}

// Besides finding the panel this resets its rectangle, so use it only for panels meant to fill
// their parent. Objects that must keep their own layout are fetched with At.
engine::GameObject* Panel(engine::GameObject* ui, const std::string& name) {
    engine::GameObject* p = At(ui, name);
    if (!p || !p->GetComponent<CPanel>()) {
        engine::Log::Error("{}: there is no panel \"{}\"", kWho, name);
        return nullptr;
    }
    auto* rt = engine::RectTransform::Ensure(p);
    // With the anchors at opposite corners and no extra size, the panel follows its parent's size
    // exactly.
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    rt->sizeDelta = {0.f, 0.f};
    return p;
}

// References into the document, shared by the page builders during one build. Listeners must not
// capture it: they run later, when the document may be gone.
struct Ctx {
    const json& prefabs;
    const json& sprites;
};

// --- the claim screens --------------------------------------------------------------------------

void BuildClaim(engine::GameObject* panel, const json& spec, const Ctx& c, const std::string& page) {
    // Earlier contents (the map's first reward page) give way to these.
    for (engine::Transform* t : std::vector<engine::Transform*>(panel->transform->children()))
        if (!t->gameObject->GetComponent<CPanel>()) engine::DestroyImmediate(t->gameObject);
    // Built only after the old children were removed, otherwise the new nodes would go with them.
    // Children that are panels themselves stay, as they are more than contents. The loop above
    // walks a copy of the child list, because destroying a child changes the list itself.
    Nodes(spec, panel, c.prefabs);
    // Count, description and items are each optional: a part that is missing leaves its field
    // unset and the rest of the page is still wired.
    auto* tab = panel->AddComponent<BonusTab>();
    if (engine::GameObject* n = Need(panel, spec, "count", page))
        tab->count = engine::Ref(n->GetComponent<engine::Text>());
    if (engine::GameObject* n = Need(panel, spec, "description", page))
        tab->description = engine::Ref(n->GetComponent<engine::Text>());
    if (engine::GameObject* items = Need(panel, spec, "items", page)) {
        AddItemIcons(items, c.sprites, c.prefabs);
        tab->items = engine::Ref(items);
    }
    // The listeners keep a Ref and test it at each press instead of holding the bare pointer, so a
    // press after the tab has gone does nothing.
    engine::Ref<BonusTab> ref(tab);
    OnClick(Need(panel, spec, "claim", page), [ref] {
        if (BonusTab* t = ref.get()) t->ClaimJust();
    });
    OnClick(Need(panel, spec, "double", page), [ref] {
        if (BonusTab* t = ref.get()) t->ClaimDouble();
    });
    // A static hook through which Bonus reaches these pages. With both claim pages in the data it
    // is simply set twice to the same function.
    Bonus::setReward = BonusTab::SetReward;
}

// --- the daily spin -----------------------------------------------------------------------------

void BuildSpin(engine::GameObject* panel, const json& spec, const Ctx& c) {
    Nodes(spec, panel, c.prefabs);
    engine::GameObject* wheel = Need(panel, spec, "wheel", "Spin");
    // Everything below hangs on the wheel, so without it no SpinWheel component is added and no
    // actions are wired.
    if (!wheel) return;
    // Distance of the icons from the wheel's centre, in the same units as iconSize.
    const float radius = engine::JsonNumber(spec, "radius", 250.f);
    const float icon = engine::JsonNumber(spec, "iconSize", 120.f);
    // Segment i sits i segments clockwise of the pointer, so turning the wheel by i x 45 degrees
    // brings it under the pointer.
    for (int i = 0; i < 8; ++i) {
        // The segment has no size of its own and only serves as a pivot at the wheel's centre:
        // what stands at height radius in it swings round with the rotation. At 45 degrees a
        // segment, segment 2 gets -90 and its icons lie to the right.
        engine::GameObject* seg = BuildHudNode(json{{"name", "Segment" + std::to_string(i)},
                                                    {"size", {0, 0}},
                                                    {"rotation", -SpinWheel::segmentAngle * i}},
                                               wheel, c.prefabs);
        // The holder is only a temporary parent for the icons. They are moved up into the segment
        // below, through a copy of the list because SetParent changes it, and the holder is then
        // destroyed.
        engine::GameObject* holder = BuildHudNode(
            json{{"name", "Items"}, {"pos", {0, radius}}, {"size", {icon, icon}}}, seg, c.prefabs);
        AddItemIcons(holder, c.sprites, c.prefabs);
        // The wheel's children are read as the segments' contents: icons and "count" straight under it.
        for (engine::Transform* t : std::vector<engine::Transform*>(holder->transform->children()))
            t->SetParent(seg->transform, false);
        for (engine::Transform* t : seg->transform->children()) {
            // AddItemIcons stretched the icons over the holder, but the segment has no area to
            // stretch over, so they get centre anchors and a fixed size. The holder is still a
            // child here and is placed along with them, which has no effect as it goes next.
            auto* rt = engine::RectTransform::Ensure(t->gameObject);
            rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
            rt->sizeDelta = {icon, icon};
            rt->SetAnchoredPosition({0.f, radius});
        }
        // Removed at once, so the holder is not read as one more piece of the segment's contents.
        engine::DestroyImmediate(holder);
        // Built after the placing loop, which would otherwise move it onto the icons. With radius
        // 250 and icon size 120 the label stands at height 160, nearer the centre, and measures
        // 180 by 60.
        BuildHudNode(json{{"name", "count"},
                          {"pos", {0, radius - icon * 0.75f}},
                          {"size", {icon * 1.5f, icon * 0.5f}},
                          {"text", {{"text", ""}, {"size", 40}, {"color", "#ffffff"}}}},
                     seg, c.prefabs);
    }
    auto* spin = panel->AddComponent<SpinWheel>();
    spin->wheel = engine::Ref(wheel);
    // The component's own value is the fallback, so data without these keys leaves its speed and
    // acceleration unchanged.
    spin->maxspeed = engine::JsonNumber(spec, "maxspeed", spin->maxspeed);
    spin->accelate = engine::JsonNumber(spec, "accelate", spin->accelate);
    if (engine::GameObject* stop = Need(panel, spec, "stop", "Spin"))
        spin->stopButton = engine::Ref(MakeButton(stop));
    if (engine::GameObject* wait = Need(panel, spec, "wait", "Spin")) spin->nextSpinDaily = engine::Ref(wait);
    if (engine::GameObject* cursor = Need(panel, spec, "cursor", "Spin")) {
        // The pointer's tick: a squash sampled by the wheel's angle, never played by itself.
        auto* anim = cursor->AddComponent<engine::Animation>();
        anim->playAutomatically = false;
        engine::AnimationClip clip;
        // The name is taken from the wheel component, which has to find the clip by it; a name
        // written out here could drift apart from that.
        clip.name = spin->cursorClipName;
        // A length of 1 lets a position within a segment serve directly as the time in the clip.
        clip.length = 1.f;
        engine::AnimationCurve curve;
        // The height falls to 80 percent in the first fifth and is back at full size by the end.
        // Start and end are equal, so passing from one segment to the next shows no jump.
        curve.keys = {{0.f, 1.f}, {0.2f, 0.8f}, {1.f, 1.f}};
        clip.SetCurve(engine::AnimatedProperty::ScaleY, curve);
        anim->AddClip(std::move(clip));
        spin->cursor = engine::Ref(anim);
    }
    WireActions(panel, spec, "Spin");
    // The wheel is set up switched off, so its fields are there when it wakes.
    panel->SetActive(false);
}

// --- the weekly calendar ------------------------------------------------------------------------

void BuildWeek(engine::GameObject* panel, const json& spec, const Ctx& c) {
    Nodes(spec, panel, c.prefabs);
    if (engine::GameObject* days = Need(panel, spec, "days", "WeekReward")) {
        const json day = spec.value("day", json::object());
        // At least one slot a day; fractions are cut off, so 3.9 counts as 3.
        const int slots = std::max(1, static_cast<int>(engine::JsonNumber(spec, "slots", 3.f)));
        // Must not be below 1, because the day's row and column are found by dividing by it.
        const int columns = std::max(1, static_cast<int>(engine::JsonNumber(spec, "columns", 3.f)));
        const json cell = spec.value("cell", json::array({236, 300}));
        const json gap = spec.value("spacing", json::array({24, 24}));
        // A cell that is not a list of two falls back to 236 by 300, and the spacing to 24 by 24.
        // When there are two entries they must be numbers.
        const float cw = cell.is_array() && cell.size() == 2 ? cell[0].get<float>() : 236.f;
        const float ch = cell.is_array() && cell.size() == 2 ? cell[1].get<float>() : 300.f;
        const float gx = gap.is_array() && gap.size() == 2 ? gap[0].get<float>() : 24.f;
        const float gy = gap.is_array() && gap.size() == 2 ? gap[1].get<float>() : 24.f;
        for (int d = 0; d < 7; ++d) {
            // Rows from the top, each centred (the last holds what is left).
            const int r = d / columns, inRow = std::min(columns, 7 - r * columns), col = d % columns;
            // With 3 columns, width 236 and gap 24 the step is 260, so a full row stands at -260,
            // 0 and 260. Day 7 has d = 6: row 2, one day in the row, x = 0, so it is centred by
            // itself.
            const float x = (static_cast<float>(col) - (inRow - 1) / 2.f) * (cw + gx);
            // Names and the "day" parameter count from 1 while d counts from 0. The node hangs
            // from the top centre, so rows go down with negative y: with height 300 and gap 24,
            // row 2 starts at -648.
            json node{{"prefab", engine::JsonText(day, "prefab")},
                      {"name", "Day" + std::to_string(d + 1)},
                      {"anchor", {0.5, 1, 0.5, 1}},
                      {"pivot", {0.5, 1}},
                      {"pos", {x, -r * (ch + gy)}},
                      {"size", {cw, ch}},
                      {"params", {{"day", std::to_string(d + 1)}}}};
            engine::GameObject* go = BuildHudNode(node, days, c.prefabs);
            if (!go) continue;
            // Kept off until the fields below are set, so WeekBonus does not wake with half of its
            // references missing.
            go->SetActive(false);
            auto* w = go->AddComponent<WeekBonus>();
            if (engine::GameObject* items = Need(go, day, "items", "a calendar day")) {
                for (int i = 0; i < slots; ++i) {
                    engine::GameObject* slot = BuildHudNode(
                        json{{"prefab", engine::JsonText(day, "slot")}, {"name", "Slot" + std::to_string(i)}},
                        items, c.prefabs);
                    // The pictures go into the holder if the slot's looks have one, otherwise
                    // straight into the slot. In the second case there is nothing to move
                    // afterwards.
                    AddItemIcons(At(slot, engine::JsonText(day, "slotIcons"))
                                     ? At(slot, engine::JsonText(day, "slotIcons"))
                                     : slot,
                                 c.sprites, c.prefabs);
                    // The slot's item pictures are its direct children, beside its count, and keep
                    // the place the holder had.
                    if (engine::GameObject* icons = At(slot, engine::JsonText(day, "slotIcons"))) {
                        // Points into the holder, so the holder may be destroyed only after the
                        // last picture has copied its place.
                        const auto* place = engine::RectTransform::Ensure(icons);
                        for (engine::Transform* t :
                             std::vector<engine::Transform*>(icons->transform->children())) {
                            // The parent change does not try to keep the old position, since the
                            // rectangle is set anew from the holder's right after it. The loop
                            // runs over a copy of the children because each move shortens the
                            // list.
                            t->SetParent(slot->transform, false);
                            auto* rt = engine::RectTransform::Ensure(t->gameObject);
                            rt->anchorMin = place->anchorMin;
                            rt->anchorMax = place->anchorMax;
                            rt->pivot = place->pivot;
                            rt->sizeDelta = place->sizeDelta;
                            rt->SetAnchoredPosition(place->anchoredPosition());
                        }
                        // Taken away at once, so the emptied holder does not stay behind as one
                        // more child among the pictures.
                        engine::DestroyImmediate(icons);
                    }
                }
                w->items = engine::Ref(items);
            }
            if (engine::GameObject* s = Need(go, day, "stamp", "a calendar day")) w->stamp = engine::Ref(s);
            if (engine::GameObject* s = Need(go, day, "shine1", "a calendar day")) {
                w->shine1 = engine::Ref(s);
                // The two shines differ: the first turns steadily and the second pulses in both
                // directions alike. Their values are fixed here and do not come from the data,
                // unlike those of "sway".
                auto* spin = s->AddComponent<LinearAnimatior>();
                spin->rotZ = true;
                spin->rotZvelocity = -40.f;
            }
            if (engine::GameObject* s = Need(go, day, "shine2", "a calendar day")) {
                w->shine2 = engine::Ref(s);
                auto* pulse = s->AddComponent<LinearAnimatior>();
                pulse->sizeX = pulse->sizeY = true;
                pulse->sizeXfreq = pulse->sizeYfreq = 4.f;
                pulse->sizeXampl = pulse->sizeYampl = 0.08f;
            }
            // Only now does the day become active, with its items, stamp and shines assigned as
            // far as the data names them.
            go->SetActive(true);
        }
    }
    // Added once the days have been built, so they are in place under the panel when the tab looks
    // for them.
    auto* tab = panel->AddComponent<WeekBonusTab>();
    if (engine::GameObject* b = Need(panel, spec, "claim", "WeekReward"))
        tab->bntClaim = engine::Ref(MakeButton(b));
    if (engine::GameObject* n = Need(panel, spec, "next", "WeekReward")) tab->bntNextDaily = engine::Ref(n);
    WireActions(panel, spec, "WeekReward");
    // Left switched off, and nothing in this builder turns it on again; that happens when the page
    // is shown.
    panel->SetActive(false);
}

// --- settings -----------------------------------------------------------------------------------

void AddToggles(engine::GameObject* root, const json& spec, const std::string& page) {
    for (const auto& path : spec.value("toggles", json::array())) {
        engine::GameObject* go = path.is_string() ? At(root, path.get<std::string>()) : nullptr;
        if (!go) {
            engine::Log::Error("{}: {} has no switch {}", kWho, page, path.dump());
            continue;
        }
        // The earlier state is kept and put back at the end, so a switch that the data hides stays
        // hidden.
        const bool was = go->activeSelf();
        // Off while it is being equipped: the button has to be there before SettingsToggle wakes
        // on the same object.
        go->SetActive(false);
        MakeButton(go);
        go->AddComponent<SettingsToggle>();
        go->SetActive(was);
    }
}

void BuildMapSettings(engine::GameObject* panel, const json& spec, const Ctx& c) {
    // The nodes come first, because the switches, the language controls and the actions all refer
    // to objects among them.
    Nodes(spec, panel, c.prefabs);
    AddToggles(panel, spec, "MapSettings");
    AddLanguageControls(panel, spec, "MapSettings");
    WireActions(panel, spec, "MapSettings");
}

// The board's settings get the switches the page lacked: its window grows to take the rows.
void ExtendBoardSettings(engine::GameObject* panel, const json& spec, const Ctx& c) {
    engine::GameObject* window = Need(panel, spec, "window", "Settings");
    if (!window) return;
    auto* rt = engine::RectTransform::Ensure(window);
    // Added to the present height: a window of 800 with "grow" 240 becomes 1040. As each call adds
    // again, this must run once per window.
    rt->sizeDelta = engine::Vector2(rt->sizeDelta.x, rt->sizeDelta.y + engine::JsonNumber(spec, "grow", 0.f));
    // The new rows go into the window, so the paths of the switches and language controls start at
    // the window here, not at the panel as on the map's settings page.
    Nodes(spec, window, c.prefabs);
    AddToggles(window, spec, "Settings");
    AddLanguageControls(window, spec, "Settings");
}

// --- the map's buttons --------------------------------------------------------------------------

void BuildMapButtons(engine::GameObject* panel, const json& spec, const Ctx& c) {
    // A separate layer over the map's panel, stretched to its size. The paths in this section
    // start at this bar.
    engine::GameObject* bar = engine::GameObject::Create("RewardButtons", panel->transform);
    auto* rt = engine::RectTransform::Ensure(bar);
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    rt->sizeDelta = {0.f, 0.f};
    // The bar stays off until the last line of the function, so the components below wake only
    // when their buttons, timers and effects are assigned.
    bar->SetActive(false);
    Nodes(spec, bar, c.prefabs);
    // The daily reward is the spin wheel unless the scene asks for the box.
    const std::string daily = engine::JsonText(spec, "daily");
    // Three cases: "box" asks for the box, an empty text or "wheel" means the wheel, and anything
    // else is logged and treated as the wheel.
    const bool box = daily == "box";
    if (!daily.empty() && daily != "wheel" && !box)
        engine::Log::Error("{}: the daily reward \"{}\" is neither \"wheel\" nor \"box\"; the wheel used",
                           kWho, daily);
    engine::GameObject* spinButton = Need(bar, spec, "spin", "the map");
    engine::GameObject* boxButton = Need(bar, spec, "box", "the map");
    // The box needs both the setting and a button in the looks. If "box" is asked for but the
    // button is missing, the wheel is offered instead. The button that lost is switched off, so
    // the two do not compete for the same reward.
    if (box && boxButton) {
        auto* b = boxButton->AddComponent<DailyRewardBox>();
        b->button = engine::Ref(MakeButton(boxButton));
        // The keys "timer" and "particle" are shared by the map's reward buttons and are looked up
        // from each button, so their looks must use the same inner paths. A missing one is not
        // logged.
        if (auto* t = At(boxButton, engine::JsonText(spec, "timer")))
            b->txtTimer = engine::Ref(t->GetComponent<engine::Text>());
        if (auto* g = At(boxButton, engine::JsonText(spec, "particle"))) b->ready = engine::Ref(g);
        if (spinButton) spinButton->SetActive(false);
    } else {
        OnClick(spinButton, [] { ShowPage("Spin"); });
        if (boxButton) boxButton->SetActive(false);
    }
    // The hourly reward does not depend on the choice above and can stand beside either daily
    // button.
    if (engine::GameObject* h = Need(bar, spec, "hourly", "the map")) {
        auto* b = h->AddComponent<HourlyBonus>();
        b->button = engine::Ref(MakeButton(h));
        if (auto* t = At(h, engine::JsonText(spec, "timer")))
            b->txtTimer = engine::Ref(t->GetComponent<engine::Text>());
        if (auto* p = At(h, engine::JsonText(spec, "particle"))) b->particle = engine::Ref(p);
    }
    if (engine::GameObject* w = Need(bar, spec, "week", "the map")) {
        auto* b = w->AddComponent<DailyBonus>();
        b->button = engine::Ref(MakeButton(w));
        if (auto* t = At(w, engine::JsonText(spec, "timer")))
            b->txtTimer = engine::Ref(t->GetComponent<engine::Text>());
        // Its call for attention while the day's bundle waits.
        auto* anim = w->AddComponent<engine::Animation>();
        // It does not start by itself: DailyBonus gets the animation and decides when it runs.
        anim->playAutomatically = false;
        engine::AnimationClip clip;
        clip.name = "basic";
        clip.length = 1.2f;
        clip.wrapMode = engine::WrapMode::Loop;
        engine::AnimationCurve curve;
        // Grows to 110 percent at half time and is back at 1 when the clip ends, so the loop has
        // no visible seam. The same curve drives both axes, which keeps the button's proportions.
        curve.keys = {{0.f, 1.f}, {0.6f, 1.1f}, {1.2f, 1.f}};
        clip.SetCurve(engine::AnimatedProperty::ScaleX, curve);
        clip.SetCurve(engine::AnimatedProperty::ScaleY, curve);
        anim->AddClip(std::move(clip));
        b->anim = engine::Ref(anim);
    }
    if (engine::GameObject* s = Need(bar, spec, "settings", "the map")) {
        // The button is made first, so it is already on the object when SettingsButton is added.
        MakeButton(s);
        s->AddComponent<SettingsButton>();
    }
    if (engine::GameObject* f = Need(bar, spec, "freeCoins", "the map")) {
        // Sits on the bar and holds the button as its content, so it can hide the button without
        // being switched off itself.
        auto* free = bar->AddComponent<FreeCoins>();
        free->content = engine::Ref(f);
        free->placement = AdsAssistantS::Placement::Main_Menu;
        // Fractions are cut off, and 50 is used when the data gives no amount. The listener below
        // copies the number, because spec is not there any more when the press comes.
        const int coins = static_cast<int>(engine::JsonNumber(spec, "freeCoinsAmount", 50.f));
        engine::Ref<FreeCoins> ref(free);
        OnClick(f, [ref, coins] {
            if (FreeCoins* fc = ref.get()) fc->Claim(coins);
        });
    }
    if (engine::GameObject* fps = Need(bar, spec, "fps", "the map")) {
        fps->AddComponent<FPSCounter>();
        // The counter is in the scene either way; whether it shows is decided by the option as it
        // stands when the map is built.
        fps->SetActive(FPSCounter::enabledByOption);
    }
    // Runs after the components are attached, so an action's listener joins whatever the part
    // already does.
    WireActions(bar, spec, "the map");
    bar->SetActive(true);
}

// Missing or wrong sections give a shared empty object, so the builders can read their keys
// without testing for it and fall back to their defaults. Otherwise the result points into doc and
// must not outlive it.
const json& Section(const json& doc, const char* key) {
    static const json none = json::object();
    auto it = doc.find(key);
    return it != doc.end() && it->is_object() ? *it : none;
}

// The root passed in is preferred, with the UIAssistant's object as the fallback; only when both
// are missing is it an error.
engine::GameObject* Root(engine::GameObject* ui) {
    if (!ui && UIAssistant::main) ui = UIAssistant::main->gameObject;
    if (!ui) engine::Log::Error("{}: no interface to add the pages to", kWho);
    return ui;
}

}  // namespace

// Registers names only and builds no contents. It has to run before BuildRewardPages, which does
// not add panels itself and would report them as missing.
void BuildRewardPanels(const json& doc, engine::GameObject* ui) {
    ui = Root(ui);
    if (ui && doc.is_object()) AddPanelsAndPages(doc, ui);
}

void BuildRewardPages(const json& doc, engine::GameObject* ui) {
    ui = Root(ui);
    if (!ui || !doc.is_object()) return;
    // Both references point into doc, which stays alive for the whole call.
    const Ctx c{Section(doc, "prefabs"), Section(doc, "itemSprites")};
    // A page is built only when the document has its key, so an absent section is silent, while a
    // section without its panel is logged by Panel. Both claim screens share one builder and
    // differ only in their data.
    for (const char* page : {"Reward", "RewardBox"})
        if (doc.contains(page))
            if (engine::GameObject* p = Panel(ui, page)) BuildClaim(p, Section(doc, page), c, page);
    if (doc.contains("Spin"))
        if (engine::GameObject* p = Panel(ui, "Spin")) BuildSpin(p, Section(doc, "Spin"), c);
    if (doc.contains("WeekReward"))
        if (engine::GameObject* p = Panel(ui, "WeekReward")) BuildWeek(p, Section(doc, "WeekReward"), c);
    for (const char* page : {"RateIt", "Quitthegame"})
        if (doc.contains(page))
            if (engine::GameObject* p = Panel(ui, page)) {
                // These pages need no component of their own: their buttons are covered by the
                // named actions.
                Nodes(Section(doc, page), p, c.prefabs);
                WireActions(p, Section(doc, page), page);
            }
    if (doc.contains("MapSettings"))
        if (engine::GameObject* p = Panel(ui, "MapSettings"))
            BuildMapSettings(p, Section(doc, "MapSettings"), c);
    // Uses At instead of Panel, because Panel would stretch the object over its parent and change
    // the layout it already has. The same goes for the map below. If the object is missing, the
    // section is skipped without a message.
    if (doc.contains("Settings"))
        if (engine::GameObject* p = At(ui, "Settings")) ExtendBoardSettings(p, Section(doc, "Settings"), c);
    if (doc.contains("LevelList"))
        if (engine::GameObject* p = At(ui, "LevelList")) BuildMapButtons(p, Section(doc, "LevelList"), c);
    // Pages that only gain a few parts here (the board's level badges, the social login's answer).
    for (const char* page : {"Field", "FbLoginRequest"})
        if (doc.contains(page))
            if (engine::GameObject* p = Panel(ui, page)) {
                // The nodes join what the panel already holds; nothing is cleared first, unlike on
                // the claim screens.
                Nodes(Section(doc, page), p, c.prefabs);
                WireActions(p, Section(doc, page), page);
            }
}

// This file variant and the next read the document separately, so other building steps can take
// place between the two phases.
void BuildRewardPanelsFromFile(const std::string& path, engine::GameObject* ui) {
    if (auto doc = ReadSceneObject(path, kWho, "no reward or service pages")) BuildRewardPanels(*doc, ui);
}

// The document is gone when this returns. What stays behind therefore owns its data or holds
// references to scene objects, not to the JSON.
void BuildRewardPagesFromFile(const std::string& path, engine::GameObject* ui) {
    if (auto doc = ReadSceneObject(path, kWho, "no reward or service pages")) BuildRewardPages(*doc, ui);
}

}  // namespace Korvane::scene
