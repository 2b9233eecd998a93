/*
 * Turns one JSON document into template factories, registered by name, and into components
 * attached to the interface's nodes. The two halves are separate calls: templates go into a list,
 * while pages need an interface that already exists. The page builders first create the nodes
 * described in the data, then find children by path and wire them to booster components. A missing
 * panel, node or id skips its own part and lets the rest be built.
 */
#include "scene/BoosterScene.h"

#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "pieces/BombsFill.h"
#include "pieces/BoosterButton.h"
#include "pieces/IBoosterLogic.h"
#include "pieces/SUBoosterButton.h"
#include "pieces/SelectedBoosterIcon.h"
#include "profile/ItemCounter.h"
#include "scene/HudBuilder.h"
#include "scene/SceneFile.h"
#include "services/ButtonSound.h"
#include "services/LocalizationAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane::scene {

using nlohmann::json;

namespace {

// Accepts a null object and returns null for a path that leads nowhere, so lookups can be chained
// and their results stored without a check in between.
engine::GameObject* Child(engine::GameObject* go, const std::string& path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform->Find(path);
    return t ? t->gameObject : nullptr;
}

template <class T>
T* ChildComponent(engine::GameObject* go, const std::string& path) {
    engine::GameObject* c = Child(go, path);
    return c ? c->GetComponent<T>() : nullptr;
}

// --- templates ---------------------------------------------------------------------------------------

// A skeleton with the named animations for the timing, and a picture whose clips of the same names
// make the action visible: it pops up, swells and fades out.
void AddAnimation(IBoosterLogic* logic, engine::GameObject* go, const json& spec) {
    engine::GameObject* a = engine::GameObject::Create("Animation", go->transform);
    // Stays hidden after set-up; the logic receives the object as animObject below and so has the
    // means to show it.
    a->SetActive(false);
    const float size = engine::JsonNumber(spec, "size", 1.2f);
    a->transform->localScale = engine::Vector3(size, size, 1.f);
    auto* sr = a->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::JsonText(spec, "icon");
    sr->sortingLayerName = "Foreground";
    sr->sortingOrder = 30;
    auto data = std::make_shared<engine::SkeletonData>();
    data->name = go->name;
    auto* look = a->AddComponent<engine::Animation>();
    look->playAutomatically = false;
    // The skeleton and the clip get the same name and length here, which keeps the timing and the
    // visible movement in step. Lengths of zero or less are refused because the keys below are
    // placed at fractions of the length and would fall together or run backwards.
    for (const auto& [name, length] : engine::JsonObject(spec, "animations").items()) {
        if (!length.is_number() || length.get<float>() <= 0.f) {
            engine::Log::Error("boosters: animation \"{}\" of {} has no length; skipped", name, go->name);
            continue;
        }
        const float l = length.get<float>();
        data->AddAnimation(name, l);
        engine::AnimationClip clip;
        clip.name = name;
        clip.length = l;
        // The keys hold complete scales, so the size is multiplied into each of them. With size
        // 1.2 and a length of 1 the picture starts at 0.36, swells to 1.56 at 0.35, dips to 1.08
        // at 0.6 and ends at 1.32.
        const float s = size;
        clip.SetCurve(engine::AnimatedProperty::ScaleX,
                      {{0.f, 0.3f * s}, {0.35f * l, 1.3f * s}, {0.6f * l, 0.9f * s}, {l, 1.1f * s}});
        clip.SetCurve(engine::AnimatedProperty::ScaleY,
                      {{0.f, 0.3f * s}, {0.35f * l, 1.3f * s}, {0.6f * l, 0.9f * s}, {l, 1.1f * s}});
        // Fades in over the first fifth and out over the last, so the picture is fully opaque
        // through the middle of the action.
        clip.SetCurve(engine::AnimatedProperty::Alpha, {{0.f, 0.2f}, {0.2f * l, 1.f}, {0.8f * l, 1.f}, {l, 0.f}});
        look->AddClip(std::move(clip));
    }
    // The clip's alpha reaches the picture through this callback. It holds a checked reference, so
    // a value arriving after the renderer is gone is dropped.
    engine::Ref<engine::SpriteRenderer> weak(sr);
    look->onAlpha = [weak](float v) {
        if (engine::SpriteRenderer* r = weak.get()) r->color.a = v;
    };
    auto* skeleton = a->AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonData = data;
    // The logic gets all three handles: the skeleton for timing, the clips for the look and the
    // object that carries both.
    logic->anim = skeleton;
    logic->look = look;
    logic->animObject = a;
}

template <class T>
engine::GameObject* MakeLogic(const std::string& name, const json& spec, bool targeted) {
    engine::GameObject* go = engine::GameObject::Create(name);
    // Its routine starts when it is enabled: everything is in place first.
    go->SetActive(false);
    auto* logic = go->AddComponent<T>();
    logic->turnOffController = targeted;
    // Must match the name under which AddBoosterTemplates registers the cell highlight.
    if (targeted) logic->highlightTemplate = "BoosterTarget";
    AddAnimation(logic, go, spec);
    go->SetActive(true);
    return go;
}

// Effect objects need no settings or animation, so unlike MakeLogic there is nothing to prepare
// before the object is active.
template <class T>
engine::GameObject* MakeEffect(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<T>();
    return go;
}

// --- interface -----------------------------------------------------------------------------------------

engine::GameObject* Panel(engine::GameObject* ui, const char* name) {
    engine::GameObject* p = Child(ui, name);
    if (!p) engine::Log::Error("boosters: there is no panel \"{}\"", name);
    return p;
}

// Adds just what the node lacks, so it also works on a node that the HUD data already made a
// button. The action is different: it is added on each call, and a second call with an action
// would make one click run both. An empty action prepares the button and leaves the click to
// another component.
void MakeButton(engine::GameObject* go, std::function<void()> action) {
    if (!go) return;
    auto* b = go->GetComponent<engine::Button>();
    if (!b) b = go->AddComponent<engine::Button>();
    if (auto* img = go->GetComponent<engine::Image>()) {
        // The image must accept raycasts to receive the clicks, whatever the node's data said.
        img->raycastTarget = true;
        b->targetGraphic = img;
    }
    if (!go->GetComponent<ButtonSound>()) go->AddComponent<ButtonSound>();
    if (action) b->onClick.AddListener(std::move(action));
}

// The count of owned items on a button: its text under "Count".
void AddCounter(engine::GameObject* go) {
    // Looks inside the Active part first, then directly under the button, so both layouts work. A
    // node with neither, or without a text there, simply gets no counter.
    engine::GameObject* count = Child(go, "Active/Count/Text");
    if (!count) count = Child(go, "Count/Text");
    if (!count || !count->GetComponent<engine::Text>()) return;
    auto* c = count->AddComponent<ItemCounter>();
    c->label = count->GetComponent<engine::Text>();
}

// Reads the limit kinds a button is meant for. Unknown entries are logged and skipped, and a
// missing list, or one with no valid entry left, means both kinds rather than none.
std::vector<Limitation> Limits(const json& b) {
    std::vector<Limitation> out;
    for (const auto& l : engine::JsonList(b, "limitationMask")) {
        const std::string s = l.is_string() ? l.get<std::string>() : std::string();
        if (s == "Moves")
            out.push_back(Limitation::Moves);
        else if (s == "Time")
            out.push_back(Limitation::Time);
        else
            engine::Log::Error("boosters: limit kind {} is neither Moves nor Time; skipped", l.dump());
    }
    if (out.empty()) out = {Limitation::Moves, Limitation::Time};
    return out;
}

// A missing type counts as Page silently; an unknown one also becomes Page but is logged.
BoosterButtonType TypeOf(const json& b) {
    const std::string t = engine::JsonText(b, "type", "Page");
    if (t == "Use") return BoosterButtonType::Use;
    if (t == "Tutorial") return BoosterButtonType::Tutorial;
    if (t != "Page") engine::Log::Error("boosters: button type \"{}\" is unknown; Page used", t);
    return BoosterButtonType::Page;
}

void BuildBar(const json& spec, engine::GameObject* field, const json& prefabs) {
    // Without the bar node there is no parent for the buttons, so the whole bar is left out.
    engine::GameObject* bar = BuildHudNode(engine::JsonObject(spec, "node"), field, prefabs);
    if (!bar) return;
    for (const auto& b : engine::JsonList(spec, "buttons")) {
        const std::string id = engine::JsonText(b, "id");
        if (id.empty()) {
            engine::Log::Error("boosters: a bar button without an id; skipped");
            continue;
        }
        // A copy, so that the default name can be filled in without touching the document. An id
        // of \"x\" gives the node the name Booster_x unless the data names it.
        json node = engine::JsonObject(b, "node");
        if (!node.contains("name")) node["name"] = "Booster_" + id;
        engine::GameObject* go = BuildHudNode(node, bar, prefabs);
        if (!go) continue;
        AddCounter(go);
        auto* button = go->AddComponent<BoosterButton>();
        button->boosterItemId = id;
        button->logic_content = engine::JsonText(b, "logic_content");
        button->type = TypeOf(b);
        button->value = engine::JsonText(b, "value", "OnClick");
        button->limit_level = engine::JsonInt(b, "limit_level", 0);
        button->limitationMask = Limits(b);
        button->active = Child(go, "Active");
        button->inactive = Child(go, "Inactive");
        button->txtLimitLevel = ChildComponent<engine::Text>(go, "Inactive/Level");
        // Has to come before the next line, which reads the Button this call makes sure of.
        MakeButton(go, nullptr);
        button->bnt = go->GetComponent<engine::Button>();
    }
    // Added last, when the bar already holds its buttons.
    bar->AddComponent<BoosterList>();
}

void BuildGauge(const json& spec, engine::GameObject* field, const json& prefabs) {
    // The gauge is optional: an empty section ends here without an error.
    if (spec.empty()) return;
    engine::GameObject* go = BuildHudNode(engine::JsonObject(spec, "node"), field, prefabs);
    if (!go) return;
    auto* fill = go->AddComponent<BombsFill>();
    fill->imgFill = ChildComponent<engine::Image>(go, engine::JsonText(spec, "fill", "Fill"));
    // The component's own name is the fallback. The same name then labels the skeleton's animation
    // and the clip, so one request can find both.
    fill->animationName = engine::JsonText(spec, "animationName", fill->animationName);
    const float jump = engine::JsonNumber(spec, "jump", 0.6f);
    auto data = std::make_shared<engine::SkeletonData>();
    data->AddAnimation(fill->animationName, jump);
    auto* skeleton = go->AddComponent<engine::SkeletonAnimation>();
    skeleton->skeletonData = data;
    fill->anim = skeleton;
    auto* look = go->AddComponent<engine::Animation>();
    look->playAutomatically = false;
    engine::AnimationClip clip;
    clip.name = fill->animationName;
    clip.length = jump;
    // The jump starts and ends at the node's own scale, with 1 in place of 0 so that it can be
    // seen. With base 1 and jump 0.6 the gauge is 1.15 wide and 1.25 high at 0.24, and back at 1
    // by 0.6. Both axes take the x scale as their base, so the node is expected to be scaled
    // evenly.
    const float base = go->transform->localScale.x != 0.f ? go->transform->localScale.x : 1.f;
    clip.SetCurve(engine::AnimatedProperty::ScaleX, {{0.f, base}, {0.4f * jump, 1.15f * base}, {jump, base}});
    clip.SetCurve(engine::AnimatedProperty::ScaleY, {{0.f, base}, {0.4f * jump, 1.25f * base}, {jump, base}});
    look->AddClip(std::move(clip));
    fill->look = look;
}

void BuildPageContent(const json& spec, engine::GameObject* panel, const json& prefabs, bool withConfirm) {
    // The nodes come first because the icon, cancel and confirm paths below may lead into them.
    for (const auto& n : engine::JsonList(spec, "nodes")) BuildHudNode(n, panel, prefabs);
    if (engine::GameObject* icon = Child(panel, engine::JsonText(spec, "icon", "Banner/Icon"))) {
        auto* sel = icon->AddComponent<SelectedBoosterIcon>();
        sel->image = icon->GetComponent<engine::Image>();
        // Names and icons are parallel lists matched by index, so an entry without a sprite is
        // skipped before either is extended. The names are the localized texts at the moment of
        // building, which means localization must be loaded before this runs.
        for (const auto& [id, sprite] : engine::JsonObject(spec, "icons").items()) {
            if (!sprite.is_string()) continue;
            sel->names.push_back(LocalizationAssistant::Get("booster_" + id));
            sel->icons.push_back(sprite.get<std::string>());
        }
    }
    // The assistant is looked up when the button is clicked, not when it is built, so the handler
    // copes with its absence.
    MakeButton(Child(panel, engine::JsonText(spec, "cancel", "Banner/Cancel")), [] {
        if (UIAssistant::main) UIAssistant::main->ShowPage("Field");
    });
    // The select page passes false and gets no confirm button; the use page passes true and
    // applies the booster from it.
    if (withConfirm)
        MakeButton(Child(panel, engine::JsonText(spec, "confirm", "Banner/Confirm")),
                   [] { BoosterUse::UseItem(); });
}

void BuildStartButtons(const json& spec, engine::GameObject* popup, const json& prefabs) {
    engine::GameObject* window = Child(popup, "Window");
    if (!window) {
        engine::Log::Error("boosters: the level start window has no \"Window\"; no start boosters");
        return;
    }
    // Built before the lookups below, since the row, the title and the description may be among
    // these nodes.
    for (const auto& n : engine::JsonList(spec, "nodes")) BuildHudNode(n, window, prefabs);
    engine::GameObject* row = Child(window, engine::JsonText(spec, "row", "StartBoosters"));
    // Without a row there is nowhere to put the buttons, and the window stays without start
    // boosters.
    if (!row) return;
    engine::GameObject* title = Child(window, engine::JsonText(spec, "title", "StartBoosterTitle"));
    engine::Text* desc =
        ChildComponent<engine::Text>(window, engine::JsonText(spec, "desc", "StartBoosterTitle/Desc"));
    for (const auto& b : engine::JsonList(spec, "buttons")) {
        const std::string id = engine::JsonText(b, "id");
        if (id.empty()) continue;
        json node = engine::JsonObject(b, "node");
        if (!node.contains("name")) node["name"] = "Start_" + id;
        engine::GameObject* go = BuildHudNode(node, row, prefabs);
        if (!go) continue;
        // The counter and the Button are in place before the booster component is added, and its
        // fields are then filled from the node's children.
        AddCounter(go);
        MakeButton(go, nullptr);
        auto* sub = go->AddComponent<SUBoosterButton>();
        sub->boosterItemId = id;
        sub->limit_level = engine::JsonInt(b, "limit_level", 0);
        sub->active = Child(go, "Active");
        sub->inactive = Child(go, "Inactive");
        sub->selected = Child(go, "Active/Selected");
        sub->unselected = Child(go, "Active/Unselected");
        sub->txtLimitLevel = ChildComponent<engine::Text>(go, "Inactive/Level");
        // The title and the description are shared: each start button holds the same two objects,
        // either of which may be null if the window lacks it.
        sub->boosterTitle = title;
        sub->boosterDesc = desc;
        sub->button = go->GetComponent<engine::Button>();
        // The lock is optional and needs a whole number; with any other kind of value the button
        // is left without one. It comes last because it takes over the button and the component
        // set up above.
        if (auto it = b.find("unlockFrom"); it != b.end() && it->is_number_integer()) {
            auto* lock = go->AddComponent<SUBoosterLocker>();
            lock->unlockFrom = it->get<int>();
            lock->lockedIcon = engine::JsonText(b, "lockedIcon", "map_lock");
            lock->button = sub->button;
            lock->sub = sub;
        }
    }
}

}  // namespace

void AddBoosterTemplates(TemplateList& list, const json& doc) {
    const json& logics = engine::JsonObject(doc, "logics");
    // Returns a copy, which each factory below captures. The factories may run long after the
    // document is gone, as it is when the templates come from a file.
    auto spec = [&logics](const char* name) { return engine::JsonObject(logics, name); };
    AddTemplate(list, "BoosterCross", [s = spec("BoosterCross")] { return MakeLogic<BoosterCross>("BoosterCross", s, true); }, "booster");
    AddTemplate(list, "BoosterCut", [s = spec("BoosterCut")] { return MakeLogic<BoosterCut>("BoosterCut", s, true); }, "booster");
    AddTemplate(list, "BoosterFinger", [s = spec("BoosterFinger")] { return MakeLogic<BoosterFinger>("BoosterFinger", s, true); }, "booster");
    // Shake and Switch are registered as untargeted: turnOffController is false and they are given
    // no highlight template, unlike the three above.
    AddTemplate(list, "BoosterShake", [s = spec("BoosterShake")] { return MakeLogic<BoosterShake>("BoosterShake", s, false); }, "booster");
    AddTemplate(list, "BoosterSwitch", [s = spec("BoosterSwitch")] { return MakeLogic<BoosterSwitch>("BoosterSwitch", s, false); }, "booster");
    AddTemplate(list, "SUBoosterBombs", [] { return MakeEffect<SUBoosterBombs>("SUBoosterBombs"); }, "booster");
    AddTemplate(list, "SUBoosterLadybird", [] { return MakeEffect<SUBoosterLadybird>("SUBoosterLadybird"); }, "booster");
    AddTemplate(list, "SUBoosterRainbow", [] { return MakeEffect<SUBoosterRainbow>("SUBoosterRainbow"); }, "booster");
    AddTemplate(list, "SUBoosterMove", [] { return MakeEffect<SUBoosterMove>("SUBoosterMove"); }, "booster");
    AddTemplate(list, "SUBoosterTime", [] { return MakeEffect<SUBoosterTime>("SUBoosterTime"); }, "booster");
    AddTemplate(list, "SUBoosterCross", [] { return MakeEffect<SUBoosterCross>("SUBoosterCross"); }, "booster");
    const json& mark = engine::JsonObject(doc, "highlight");
    AddTemplate(
        list, "BoosterTarget",
        [sprite = engine::JsonText(mark, "sprite", "ring"), size = engine::JsonNumber(mark, "size", 0.9f),
         color = engine::JsonText(mark, "color", "#ffffffa0")] {
            engine::GameObject* go = engine::GameObject::Create("BoosterTarget");
            go->transform->localScale = engine::Vector3(size, size, 1.f);
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            sr->sprite = sprite;
            sr->sortingLayerName = "Foreground";
            // Same layer as the booster animation but a lower order, 5 against 30, so the
            // animation is drawn over the highlight.
            sr->sortingOrder = 5;
            // A colour that cannot be parsed leaves the renderer's own colour in place.
            if (auto c = engine::Color::FromHex(color)) sr->color = *c;
            return go;
        },
        "booster");
}

void BuildBoosterPages(const json& doc, engine::GameObject* ui) {
    if (!ui) {
        engine::Log::Error("boosters: no interface to dress");
        return;
    }
    const json& prefabs = engine::JsonObject(doc, "prefabs");
    // Each panel is handled on its own: a missing one is logged by Panel and costs just its part,
    // while the others are still filled.
    if (engine::GameObject* field = Panel(ui, "Field")) {
        BuildBar(engine::JsonObject(doc, "bar"), field, prefabs);
        BuildGauge(engine::JsonObject(doc, "gauge"), field, prefabs);
    }
    if (engine::GameObject* p = Panel(ui, "BoosterSelect"))
        BuildPageContent(engine::JsonObject(doc, "select"), p, prefabs, false);
    if (engine::GameObject* p = Panel(ui, "BoosterUse"))
        BuildPageContent(engine::JsonObject(doc, "use"), p, prefabs, true);
    if (engine::GameObject* p = Panel(ui, "LevelStart"))
        BuildStartButtons(engine::JsonObject(doc, "start"), p, prefabs);
}

void AddBoosterTemplatesFromFile(TemplateList& list, const std::string& path) {
    auto doc = ReadSceneObject(path, "boosters", "the boosters have no looks");
    // Without a document the templates are still registered, from an empty object, so their names
    // can be found and their settings fall back to the defaults.
    AddBoosterTemplates(list, doc ? *doc : json::object());
}

void BuildBoosterPagesFromFile(const std::string& path, engine::GameObject* ui) {
    // With no root given, the interface's own object is used, so the interface must have been
    // created by then.
    if (!ui && UIAssistant::main) ui = UIAssistant::main->gameObject;
    if (auto doc = ReadSceneObject(path, "boosters", "no booster bar or pages")) BuildBoosterPages(*doc, ui);
}

}  // namespace Korvane::scene
