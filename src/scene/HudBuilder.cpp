/*
 * Builds the game's interface from JSON: it sets up the canvas and a backdrop, gives the existing
 * panels their show and hide motion, and fills them with trees of nodes, in that order. Each node
 * goes through Builder::Build, which merges its prefab, makes a switched-off object, adds graphics
 * and children, then the parts that look those children up, and sets its active state last.
 * Buttons find their work by name in a table of actions, other components in a table of makers.
 * Bad data is logged, and the build goes on with a default or without that part.
 */
#include "scene/HudBuilder.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "board/EnumCommon.h"
#include "board/FieldArea.h"
#include "board/GameCamera.h"
#include "board/LevelProfile.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "profile/LivesIndicator.h"
#include "profile/LivesNotice.h"
#include "scene/BackdropFit.h"
#include "scene/HudRowLayout.h"
#include "scene/SceneFile.h"
#include "scene/UiComponents.h"
#include "services/AndroidBackButton.h"
#include "services/AudioAssistant.h"
#include "services/ButtonSound.h"
#include "services/LimitationMask.h"
#include "services/LocalizationAssistant.h"
#include "services/VessaLabel.h"
#include "session/BurnLastMoves.h"
#include "session/CPanel.h"
#include "session/CountDownTimer.h"
#include "session/LevelEndInfo.h"
#include "session/ProgressBar.h"
#include "session/ScoreBar.h"
#include "session/ScoreBarNotch.h"
#include "session/ScoreBarStar.h"
#include "session/ScoreCounter.h"
#include "session/ScoreStar.h"
#include "session/SessionAssistant.h"
#include "session/ShareConfirmation.h"
#include "session/TargetMission.h"
#include "session/TargetSubMission.h"
#include "session/TargetsEnableChilds.h"
#include "session/TimerBar.h"
#include "session/UIAssistant.h"

namespace Korvane::scene {

using engine::Vector2;
using nlohmann::json;

namespace {

// --- small readers: a value of the wrong kind is logged and the default kept --------------------

std::string Where(const json& node) {
    // Besides naming nodes in the log, this gives Build the name of the object, so a node without
    // one becomes an object called "(unnamed)".
    auto n = node.find("name");
    return n != node.end() && n->is_string() ? n->get<std::string>() : std::string("(unnamed)");
}

// False means absent, which is silent, or malformed, which is logged; in both cases out stays as
// it was. Callers can therefore pass a component's own field and keep its default.
bool ReadVec2(const json& node, const char* key, Vector2& out) {
    auto it = node.find(key);
    if (it == node.end()) return false;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        engine::Log::Error("hud: \"{}\" of {} is not two numbers; ignored", key, Where(node));
        return false;
    }
    out = Vector2((*it)[0].get<float>(), (*it)[1].get<float>());
    return true;
}

// Unlike ReadVec2 this writes while it checks: with [1, 2, "x", 4] the first two slots are already
// filled when it returns false. Use out only after a true result.
bool ReadVec4(const json& node, const char* key, float out[4]) {
    auto it = node.find(key);
    if (it == node.end()) return false;
    if (!it->is_array() || it->size() != 4) {
        engine::Log::Error("hud: \"{}\" of {} is not four numbers; ignored", key, Where(node));
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!(*it)[i].is_number()) {
            engine::Log::Error("hud: \"{}\" of {} is not four numbers; ignored", key, Where(node));
            return false;
        }
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

// Where T is not spelled out, the fallback decides it: 0.3f reads a float, -1 an int. A number of
// another kind is converted, so 2.7 read as an int gives 2, while text in place of a number makes
// the library throw and ends in the fallback.
template <class T>
T Get(const json& obj, const char* key, T fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        engine::Log::Error("hud: \"{}\" of {} has the wrong kind of value; default kept", key, where);
        return fallback;
    }
}

// An empty string means that no colour was given and takes the fallback without a log. A value
// that is not text ends there too, after Get has logged it.
engine::Color ColorOf(const json& obj, const char* key, engine::Color fallback, const std::string& where) {
    const std::string hex = Get<std::string>(obj, key, "", where);
    if (hex.empty()) return fallback;
    if (auto c = engine::Color::FromHex(hex)) return *c;
    engine::Log::Error("hud: colour \"{}\" of {} is not #RRGGBB or #RRGGBBAA; default kept", hex, where);
    return fallback;
}

// The accepted names are those EnumCommon::TryParse knows for E, so a new enum or value has to be
// made known there and not here.
template <class E>
E EnumOf(const json& obj, const char* key, E fallback, const std::string& where) {
    const std::string text = Get<std::string>(obj, key, "", where);
    if (text.empty()) return fallback;
    E out{};
    if (EnumCommon::TryParse(text, out)) return out;
    engine::Log::Error("hud: \"{}\" of {} is no known value; default kept", text, where);
    return fallback;
}

engine::TextAnchor AnchorOf(const std::string& s, const std::string& where) {
    // Built on the first call and kept, since each text node looks its alignment up here.
    static const std::map<std::string, engine::TextAnchor> names = {
        {"UpperLeft", engine::TextAnchor::UpperLeft},       {"UpperCenter", engine::TextAnchor::UpperCenter},
        {"UpperRight", engine::TextAnchor::UpperRight},     {"MiddleLeft", engine::TextAnchor::MiddleLeft},
        {"MiddleCenter", engine::TextAnchor::MiddleCenter}, {"MiddleRight", engine::TextAnchor::MiddleRight},
        {"LowerLeft", engine::TextAnchor::LowerLeft},       {"LowerCenter", engine::TextAnchor::LowerCenter},
        {"LowerRight", engine::TextAnchor::LowerRight}};
    auto it = names.find(s);
    if (it != names.end()) return it->second;
    engine::Log::Error("hud: alignment \"{}\" of {} is unknown; centred", s, where);
    return engine::TextAnchor::MiddleCenter;
}

// A missing star silently means First. Other text is logged and gives First as well, so callers
// get one of the three in any case.
StarType StarOf(const json& obj, const char* key, const std::string& where) {
    const std::string s = Get<std::string>(obj, key, "First", where);
    if (s == "Second") return StarType::Second;
    if (s == "Third") return StarType::Third;
    if (s != "First") engine::Log::Error("hud: star \"{}\" of {} is unknown; First used", s, where);
    return StarType::First;
}

// A null object or a path that leads nowhere gives null, so the references that components take
// from the data can be null.
engine::GameObject* Child(engine::GameObject* go, const std::string& path) {
    engine::Transform* t = go ? go->transform->Find(path) : nullptr;
    return t ? t->gameObject : nullptr;
}

// An empty path means the object itself: "text": "" in the data points a component at the Text on
// its own object.
template <class T>
T* ChildComponent(engine::GameObject* go, const std::string& path) {
    engine::GameObject* c = path.empty() ? go : Child(go, path);
    return c ? c->GetComponent<T>() : nullptr;
}

// --- components named by the data --------------------------------------------------------------

using ComponentMaker = std::function<void(engine::GameObject*, const json&, const std::string&)>;

// Maps the "type" of a component entry to a function that adds the component and fills its fields
// from the entry. The makers run late in Builder::Build, because several of them search for
// children or for an image that must exist by then. A new component needs just an entry here.
const std::map<std::string, ComponentMaker>& Components() {
    static const std::map<std::string, ComponentMaker> makers = {
        {"FieldArea",
         [](engine::GameObject* go, const json&, const std::string&) { go->AddComponent<FieldArea>(); }},
        {"TargetMission",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* m = go->AddComponent<TargetMission>();
             m->target = EnumOf(c, "target", FieldTarget::None, w);
             m->id = Get(c, "id", -1, w);
             m->update = Get(c, "update", true, w);
             m->delay = Get(c, "delay", 0.3f, w);
             // By default the text is a child named Count and the tick a child named check. When
             // such a child is not there, the pointer is simply null and nothing is logged.
             m->text = ChildComponent<engine::Text>(go, Get<std::string>(c, "text", "Count", w));
             m->checkBox = Child(go, Get<std::string>(c, "check", "check", w));
         }},
        {"TargetSubMission",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             go->AddComponent<TargetSubMission>()->id = Get(c, "id", -1, w);
         }},
        {"TargetsEnableChilds",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             const std::string t = Get<std::string>(c, "target", "Field", w);
             // Starting at Field means that an unknown name below only has to be logged.
             TargetUI ui = TargetUI::Field;
             if (t == "Goal")
                 ui = TargetUI::Goal;
             else if (t == "LevelSelectedPopup")
                 ui = TargetUI::LevelSelectedPopup;
             else if (t == "BossTargets")
                 ui = TargetUI::BossTargets;
             else if (t != "Field")
                 engine::Log::Error("hud: target list \"{}\" of {} is unknown; Field used", t, w);
             go->AddComponent<TargetsEnableChilds>()->target = ui;
         }},
        {"ScoreBar",
         [](engine::GameObject* go, const json&, const std::string&) { go->AddComponent<ScoreBar>(); }},
        {"ScoreBarNotch",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             go->AddComponent<ScoreBarNotch>()->star = StarOf(c, "star", w);
         }},
        {"ScoreBarStar",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             go->AddComponent<ScoreBarStar>()->starType = StarOf(c, "star", w);
         }},
        {"ScoreStar",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* s = go->AddComponent<ScoreStar>();
             s->starType = StarOf(c, "star", w);
             s->fromCurrentScore = Get(c, "fromCurrentScore", true, w);
             // Both come from the node's own "image" and "clip" entries, which Build handles
             // before the components. Without those entries the pointers are null.
             s->image = go->GetComponent<engine::Image>();
             s->anim = go->GetComponent<engine::Animation>();
             s->particle = Child(go, Get<std::string>(c, "particle", "Sparkle", w));
         }},
        {"ScoreCounter",
         [](engine::GameObject* go, const json&, const std::string&) { go->AddComponent<ScoreCounter>(); }},
        {"TimerBar",
         [](engine::GameObject* go, const json&, const std::string&) { go->AddComponent<TimerBar>(); }},
        {"ProgressBar",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             go->AddComponent<ProgressBar>()->turnSpeed = Get(c, "turnSpeed", 250.f, w);
         }},
        {"CountDownTimer",
         [](engine::GameObject* go, const json&, const std::string&) { go->AddComponent<CountDownTimer>(); }},
        {"LimitationMask",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             go->AddComponent<LimitationMask>()->visibleMask = EnumOf(c, "visibleMask", Limitation::Moves, w);
         }},
        {"HudRowLayout",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             go->AddComponent<HudRowLayout>()->spacing = Get(c, "spacing", 20.f, w);
         }},
        {"BackdropFit",
         [](engine::GameObject* go, const json& c, const std::string&) {
             auto* f = go->AddComponent<BackdropFit>();
             // The result can be ignored: without a valid "picture" the component keeps the size
             // it started with.
             ReadVec2(c, "picture", f->pictureSize);
         }},
        {"BurnLastMoves",
         [](engine::GameObject* go, const json&, const std::string&) { go->AddComponent<BurnLastMoves>(); }},
        {"LevelEndInfo",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* info = go->AddComponent<LevelEndInfo>();
             info->txtLevel = ChildComponent<engine::Text>(go, Get<std::string>(c, "level", "Level", w));
             info->txtScore = ChildComponent<engine::Text>(go, Get<std::string>(c, "score", "Score", w));
             info->txtBest = ChildComponent<engine::Text>(go, Get<std::string>(c, "best", "Best", w));
             // The component's own value is the fallback, so the default key is written in one
             // place only.
             info->noBestKey = Get<std::string>(c, "noBest", info->noBestKey, w);
         }},
        {"LivesIndicator",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* lives = go->AddComponent<LivesIndicator>();
             lives->txtLives = ChildComponent<engine::Text>(go, Get<std::string>(c, "lives", "Count", w));
             lives->txtTime = ChildComponent<engine::Text>(go, Get<std::string>(c, "time", "Time", w));
             lives->fullText = Get<std::string>(c, "fullText", lives->fullText, w);
         }},
        {"ShareConfirmation",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* note = go->AddComponent<ShareConfirmation>();
             note->content = Child(go, Get<std::string>(c, "content", "Note", w));
             note->seconds = Get(c, "seconds", 2.f, w);
             // The note starts hidden. Its own Build has already set its active state, which is on
             // unless the data says otherwise, so it has to be switched off here.
             if (engine::GameObject* shown = note->content.get()) shown->SetActive(false);
         }},
        {"AndroidBackButton", [](engine::GameObject* go, const json&,
                                 const std::string&) { go->AddComponent<AndroidBackButton>(); }},
    };
    return makers;
}

// A clip's motion: a curve per property, keys at fractions of the clip's length.
void AddCurves(engine::AnimationClip& clip, const json& spec, const std::string& where) {
    // One name can drive several properties: "scale" puts the same curve on x and y. The map is
    // walked in key order, so "scaleX" and "scaleY" are set after "scale" when a clip has both.
    static const std::map<std::string, std::vector<engine::AnimatedProperty>> props = {
        {"alpha", {engine::AnimatedProperty::Alpha}},
        {"scale", {engine::AnimatedProperty::ScaleX, engine::AnimatedProperty::ScaleY}},
        {"scaleX", {engine::AnimatedProperty::ScaleX}},
        {"scaleY", {engine::AnimatedProperty::ScaleY}}};
    for (const auto& [name, targets] : props) {
        auto it = spec.find(name);
        if (it == spec.end()) continue;
        engine::AnimationCurve curve;
        // A single bad key drops the whole curve, but the other curves of the clip are still
        // added.
        bool ok = it->is_array();
        if (ok)
            for (const auto& k : *it) {
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
                    ok = false;
                    break;
                }
                // Uses clip.length, so the caller must have set it before. In a clip of length 0.4
                // the key [0.5, 1.2] lands at time 0.2 with the value 1.2.
                curve.keys.push_back({k[0].get<float>() * clip.length, k[1].get<float>()});
            }
        if (!ok) {
            engine::Log::Error("hud: the {} curve of clip {} is not a list of [time, value]; skipped", name,
                               where);
            continue;
        }
        for (auto p : targets) clip.SetCurve(p, curve);
    }
}

// Fills "{key}" placeholders of a prefab with its instance's parameters: a text that is exactly one
// placeholder takes the parameter as it is (a number stays a number), others get it as text.
void Substitute(json& j, const json& params) {
    // Only values are visited, so placeholders in the keys of objects stay as they are.
    if (j.is_object() || j.is_array()) {
        for (auto& e : j) Substitute(e, params);
        return;
    }
    if (!j.is_string()) return;
    std::string text = j.get<std::string>();
    for (const auto& [key, value] : params.items()) {
        const std::string mark = "{" + key + "}";
        // Keeps the type of the parameter: with n = 3, "{n}" becomes the number 3, which Get can
        // read as an int, while "x{n}" goes on below and becomes the text "x3".
        if (text == mark) {
            j = value;
            return;
        }
        // Text is taken directly because dump would put quotation marks around it.
        const std::string with = value.is_string() ? value.get<std::string>() : value.dump();
        // The search goes on behind the inserted text. Otherwise a value containing its own
        // placeholder would be replaced without end.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
            text.replace(at, mark.size(), with);
    }
    // A placeholder for which there is no parameter is still in the text at this point and stays
    // there as written.
    j = text;
}

struct Builder {
    // References, not copies: the prefabs and the actions must live as long as the builder that
    // uses them.
    const json& prefabs;
    const HudActions& actions;

    // Returns the node as it is to be built: the prefab as the base with its placeholders filled,
    // and the instance's own fields laid over it. Only this node is resolved; children that name
    // prefabs are resolved when Build reaches them.
    json Expand(const json& node) const {
        auto p = node.find("prefab");
        if (p == node.end()) return node;
        const std::string name = p->is_string() ? p->get<std::string>() : std::string();
        auto base = prefabs.find(name);
        if (base == prefabs.end()) {
            engine::Log::Error("hud: {} names the unknown prefab \"{}\"", Where(node), name);
            // The node is still built from its own fields, so its name, layout and children are
            // not lost with the prefab.
            json copy = node;
            copy.erase("prefab");
            return copy;
        }
        json out = *base;
        if (auto params = node.find("params"); params != node.end() && params->is_object())
            Substitute(out, *params);
        // The two keys are instructions to this function, so they are taken out of the patch
        // before it is laid over the prefab.
        json over = node;
        over.erase("prefab");
        over.erase("params");
        // Components and children of the instance come after the prefab's own.
        for (const char* list : {"components", "children"})
            if (over.contains(list) && out.contains(list) && over[list].is_array() && out[list].is_array()) {
                // Once its entries are appended, the list leaves the patch, because merge_patch
                // replaces arrays whole and would drop the prefab's entries. Two children from the
                // prefab and one from the instance make three.
                for (const auto& e : over[list]) out[list].push_back(e);
                over.erase(list);
            }
        // Objects are merged field by field: an instance's image that gives only a sprite keeps
        // the prefab's colour. Arrays such as "size" are replaced as a whole, and a null in the
        // instance removes the prefab's field.
        out.merge_patch(over);
        return out;
    }

    // The order counts: size, offsets and position are measured from the anchors and the pivot, so
    // those are set first. "pos" comes after "offsets" and so has the last word on the position.
    void Layout(engine::GameObject* go, const json& node) const {
        auto* rt = engine::RectTransform::Ensure(go);
        float a[4];
        if (ReadVec4(node, "anchor", a)) {
            rt->anchorMin = Vector2(a[0], a[1]);
            rt->anchorMax = Vector2(a[2], a[3]);
        }
        Vector2 v;
        if (ReadVec2(node, "pivot", v)) rt->pivot = v;
        // Without a size, a rect whose anchors lie apart fills exactly the area between them. One
        // with both anchors on a single point keeps the size it already had.
        if (ReadVec2(node, "size", v))
            rt->sizeDelta = v;
        else if (rt->anchorMin != rt->anchorMax)
            rt->sizeDelta = Vector2(0.f);
        if (ReadVec4(node, "offsets", a)) {
            // The numbers are insets from the left, bottom, right and top, positive inwards, hence
            // the two minus signs: [10, 20, 30, 40] gives a minimum of (10, 20) and a maximum of
            // (-30, -40).
            rt->SetOffsetMin(Vector2(a[0], a[1]));
            rt->SetOffsetMax(Vector2(-a[2], -a[3]));
        }
        if (ReadVec2(node, "pos", v)) rt->SetAnchoredPosition(v);
        const std::string w = Where(node);
        if (node.contains("scale")) go->transform->localScale = engine::Vector3(Get(node, "scale", 1.f, w));
        if (node.contains("rotation"))
            go->transform->localEulerAngles = engine::Vector3(0.f, 0.f, Get(node, "rotation", 0.f, w));
    }

    engine::Image* AddImage(engine::GameObject* go, const json& spec, const std::string& w) const {
        auto* img = go->AddComponent<engine::Image>();
        img->sprite = Get<std::string>(spec, "sprite", "", w);
        // An unknown type is logged and leaves img->type as the component set it; the rest of the
        // image is filled in as usual.
        const std::string type = Get<std::string>(spec, "type", "Simple", w);
        if (type == "Sliced")
            img->type = engine::ImageType::Sliced;
        else if (type == "Tiled")
            img->type = engine::ImageType::Tiled;
        else if (type == "Filled")
            img->type = engine::ImageType::Filled;
        else if (type != "Simple")
            engine::Log::Error("hud: image type \"{}\" of {} is unknown", type, w);
        img->color = ColorOf(spec, "color", engine::Color::white(), w);
        // Off by default, so that decoration does not catch clicks meant for something behind it.
        // AddButton, AddToggle and "blocker" switch it on where clicks are wanted.
        img->raycastTarget = Get(spec, "raycast", false, w);
        img->preserveAspect = Get(spec, "preserveAspect", false, w);
        return img;
    }

    // Makes one of three kinds of text: plain text that stays as it is, text bound to a
    // localization key, or live text that is handed over to a VessaLabel.
    void AddText(engine::GameObject* go, const json& spec, const std::string& w) const {
        auto* t = go->AddComponent<engine::Text>();
        t->fontSize = Get(spec, "size", 40, w);
        t->color = ColorOf(spec, "color", engine::Color::white(), w);
        t->alignment = AnchorOf(Get<std::string>(spec, "align", "MiddleCenter", w), w);
        t->fontStyle = Get(spec, "bold", true, w) ? engine::FontStyle::Bold : engine::FontStyle::Normal;
        // Captions made here take no clicks, so they do not block a button they lie on.
        t->raycastTarget = false;
        t->horizontalOverflow = Get(spec, "wrap", false, w) ? engine::HorizontalWrapMode::Wrap
                                                            : engine::HorizontalWrapMode::Overflow;
        t->verticalOverflow = engine::VerticalWrapMode::Overflow;
        const bool localized = spec.contains("key");
        auto masks = spec.find("masks");
        // The mere presence of either entry makes the text live; what it holds is looked at
        // further down.
        const bool live = masks != spec.end() || spec.contains("update");
        if (!live) {
            if (localized)
                LocalizationAssistant::Bind(t, Get<std::string>(spec, "key", "", w));
            else
                t->text = Get<std::string>(spec, "text", "", w);
            return;
        }
        auto* label = go->AddComponent<VessaLabel>();
        label->label = t;
        label->localized = localized;
        label->key = Get<std::string>(spec, "key", "", w);
        label->text = Get<std::string>(spec, "text", "", w);
        // Masks whose value is not text are left out without a log.
        if (masks != spec.end() && masks->is_object())
            for (const auto& [k, v] : masks->items())
                if (v.is_string()) label->masks.push_back({k, v.get<std::string>()});
        if (spec.contains("update")) {
            label->update = true;
            // "update" is switch and delay in one: 0.2 turns updating on with a delay of 0.2. Text
            // in its place is logged and still turns it on, with 0.5.
            label->delay = Get(spec, "update", 0.5f, w);
        }
    }

    // Relies on the node's image being there already, since that is the graphic that catches the
    // click. Without an image the button gets no target graphic.
    void AddButton(engine::GameObject* go, const std::string& action, const std::string& w) const {
        auto* b = go->AddComponent<engine::Button>();
        if (auto* img = go->GetComponent<engine::Image>()) {
            img->raycastTarget = true;
            b->targetGraphic = img;
        }
        go->AddComponent<ButtonSound>();
        auto it = actions.find(action);
        // The button object stays in the layout, but no listener is attached to it.
        if (it == actions.end()) {
            engine::Log::Error("hud: button {} names the unknown action \"{}\"; it does nothing", w, action);
            return;
        }
        b->onClick.AddListener(it->second);
    }

    // Has to run after the children are built, because the tick is looked up as a child named
    // Check.
    void AddToggle(engine::GameObject* go, const std::string& which, const std::string& w) const {
        auto* t = go->AddComponent<engine::Toggle>();
        if (auto* img = go->GetComponent<engine::Image>()) {
            img->raycastTarget = true;
            t->targetGraphic = img;
        }
        t->graphic = ChildComponent<engine::Image>(go, "Check");
        // Leaves before the listener and the start value, so a toggle with an unknown name neither
        // reads nor writes a setting.
        if (which != "music" && which != "sfx") {
            engine::Log::Error("hud: toggle {} switches the unknown \"{}\"", w, which);
            return;
        }
        const bool music = which == "music";
        // Shows the switch as it stands whenever the page opens; flips it when clicked.
        t->onValueChanged.AddListener([music](bool on) {
            AudioAssistant::Shot("UIButton");
            // AudioAssistant::main is looked up at each change instead of being captured, so no
            // old pointer is kept and no setting is written while there is none.
            if (AudioAssistant* a = AudioAssistant::main) music ? a->SetMusicOn(on) : a->SetSfxOn(on);
        });
        // The listener is attached by now, so the start value is set without notifying; otherwise
        // opening the interface would play the click sound and write the setting back.
        if (AudioAssistant* a = AudioAssistant::main)
            t->SetIsOnWithoutNotify(music ? a->IsMusicOn() : a->IsSfxOn());
    }

    // Builds one node and, through recursion, everything below it. Returns null when the node is
    // not an object or cannot be created. Callers here can ignore the result, because the new
    // object already hangs under parent.
    engine::GameObject* Build(const json& raw, engine::GameObject* parent) const {
        if (!raw.is_object()) {
            engine::Log::Error("hud: a node that is not an object; skipped");
            return nullptr;
        }
        // A copy, so filling and merging a prefab changes neither the document nor the prefab that
        // other nodes use.
        const json node = Expand(raw);
        const std::string w = Where(node);
        engine::GameObject* go = engine::GameObject::Create(w, parent ? parent->transform : nullptr);
        if (!go) return nullptr;
        // Built switched off, so the components wake with their fields set.
        go->SetActive(false);
        Layout(go, node);
        if (auto it = node.find("alpha"); it != node.end())
            go->AddComponent<engine::CanvasGroup>()->alpha = Get(node, "alpha", 1.f, w);
        if (auto it = node.find("image"); it != node.end() && it->is_object()) AddImage(go, *it, w);
        // A blocker keeps clicks from reaching what lies behind it. It uses the node's own image
        // when there is one; otherwise it adds a clear one, which is not seen but can still be
        // hit.
        if (Get(node, "blocker", false, w)) {
            engine::Image* img = go->GetComponent<engine::Image>();
            if (!img) {
                img = go->AddComponent<engine::Image>();
                img->color = engine::Color::clear();
            }
            img->raycastTarget = true;
        }
        if (auto it = node.find("text"); it != node.end() && it->is_object()) AddText(go, *it, w);

        // Children come before the parts below, which look them up by name: Check for a toggle,
        // Fill for a slider, Count and others for components. In another order those lookups would
        // find nothing.
        if (auto it = node.find("children"); it != node.end()) {
            if (it->is_array())
                for (const auto& c : *it) Build(c, go);
            else
                engine::Log::Error("hud: children of {} are not a list; none built", w);
        }

        if (node.contains("button")) AddButton(go, Get<std::string>(node, "button", "", w), w);
        if (node.contains("toggle")) AddToggle(go, Get<std::string>(node, "toggle", "", w), w);
        if (node.contains("slider")) {
            auto* s = go->AddComponent<engine::Slider>();
            // Sliders made here only show a value; the player cannot drag them.
            s->interactable = false;
            // When the named child is missing, the slider is left without a fill and nothing is
            // logged.
            if (auto* fill = Child(go, Get<std::string>(node, "slider", "Fill", w)))
                s->fillRect = engine::RectTransform::Ensure(fill);
        }
        if (auto it = node.find("clip"); it != node.end() && it->is_object()) {
            // A motion of its own (a star's pop): played when asked, in real time.
            auto* anim = go->AddComponent<engine::Animation>();
            anim->playAutomatically = false;
            engine::AnimationClip clip;
            clip.name = Get<std::string>(*it, "name", "pop", w);
            // Must be set before AddCurves, which multiplies the key times by it.
            clip.length = Get(*it, "length", 0.4f, w);
            clip.unscaledTime = true;
            AddCurves(clip, *it, w);
            // Takes the name before the clip is moved on the next line; after that its contents
            // can no longer be relied on.
            anim->clip = clip.name;
            anim->AddClip(std::move(clip));
        }
        if (auto it = node.find("components"); it != node.end() && it->is_array()) {
            for (const auto& c : *it) {
                // An entry that is not an object gets an empty type and is then treated like any
                // unknown name.
                const std::string type = c.is_object() ? Get<std::string>(c, "type", "", w) : std::string();
                auto m = Components().find(type);
                // The table in this file is asked first. AddUiComponent is tried only for names
                // the table lacks, and its result tells whether it took the entry. If neither
                // does, the entry is logged and the remaining ones still run.
                if (m == Components().end() && AddUiComponent(go, type, c, w)) continue;
                if (m == Components().end()) {
                    engine::Log::Error("hud: {} asks for the unknown component \"{}\"; skipped", w, type);
                    continue;
                }
                m->second(go, c, w);
            }
        }
        // Only now can the object be switched on, with its children and components complete.
        // "active": false leaves it off.
        go->SetActive(Get(node, "active", true, w));
        return go;
    }
};

// Prepares the canvas on the interface object itself. A Canvas or CanvasScaler that is already
// there is reused, so the object does not end up with two.
void SetUpCanvas(engine::GameObject* ui, const json& spec) {
    const std::string w = "canvas";
    engine::RectTransform::Ensure(ui);
    auto* canvas = ui->GetComponent<engine::Canvas>();
    if (!canvas) canvas = ui->AddComponent<engine::Canvas>();
    // In front of the board camera, so the goal counters have places in the board's world that
    // collected pieces can fly to.
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    // Takes the camera as it is at this moment, so GameCamera::cam has to be set before the
    // interface is built.
    canvas->worldCamera = GameCamera::cam;
    canvas->planeDistance = Get(spec, "planeDistance", 5.f, w);
    canvas->sortingLayerName = Get<std::string>(spec, "sortingLayer", "UI", w);
    auto* scaler = ui->GetComponent<engine::CanvasScaler>();
    if (!scaler) scaler = ui->AddComponent<engine::CanvasScaler>();
    // Without a valid "reference" the scaler keeps the resolution it already has.
    ReadVec2(spec, "reference", scaler->referenceResolution);
    // The whole reference layout always fits: the canvas grows in the screen's longer direction.
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
}

void AddBackdrop(engine::GameObject* ui, const json& spec, const Builder& b) {
    // The backdrop stands beside the interface object, not under it. It can so have its own canvas
    // and plane distance, and it is not among the children that DressPanels and the panel search
    // in BuildHud go through.
    engine::Transform* parent = ui->transform->parent();
    engine::GameObject* root = engine::GameObject::Create("Backdrop", parent);
    engine::RectTransform::Ensure(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = GameCamera::cam;
    // Far behind the board.
    canvas->planeDistance = Get(spec, "planeDistance", 50.f, "backdrop");
    canvas->sortingLayerName = Get<std::string>(spec, "sortingLayer", "Background", "backdrop");
    // Keeps this canvas under others that share its sorting layer.
    canvas->sortingOrder = -100;
    root->AddComponent<engine::CanvasScaler>()->screenMatchMode = engine::ScreenMatchMode::Expand;
    if (auto it = spec.find("children"); it != spec.end() && it->is_array())
        for (const auto& c : *it) b.Build(c, root);
}

// The show and hide clips of the panels get their motion: alpha through a canvas group, scale on
// the panel itself.
void DressPanels(engine::GameObject* ui, const json& doc) {
    // An absent or malformed section becomes an empty object, so the lookups below find nothing
    // and need no checks of their own.
    const json clips = doc.contains("clips") && doc["clips"].is_object() ? doc["clips"] : json::object();
    const json overrides =
        doc.contains("panelClips") && doc["panelClips"].is_object() ? doc["panelClips"] : json::object();
    // The argument includes objects that are switched off; without it, pages hidden at this moment
    // would get neither layout nor motion.
    for (CPanel* panel : ui->GetComponentsInChildren<CPanel>(true)) {
        engine::GameObject* go = panel->gameObject;
        auto* rt = engine::RectTransform::Ensure(go);
        // Stretches the panel over its whole parent: anchors in opposite corners, with no extra
        // size and no shift.
        rt->anchorMin = Vector2(0.f);
        rt->anchorMax = Vector2(1.f);
        rt->sizeDelta = Vector2(0.f);
        rt->SetAnchoredPosition(Vector2(0.f));
        engine::Animation* anim = panel->anim.get();
        // A panel without an animation has been stretched by now but gets no motion.
        if (!anim) continue;
        // An override gives this panel other clips by name; {"show": "A"} changes the show clip
        // only. The clip added here has a name and a length but no curves. The next loop finds it
        // by the panel's new name and adds them, so this step has to come first.
        if (auto o = overrides.find(go->name); o != overrides.end() && o->is_object())
            for (const char* which : {"show", "hide"}) {
                const std::string clipName = Get<std::string>(*o, which, "", go->name);
                if (clipName.empty()) continue;
                auto spec = clips.find(clipName);
                const float length = spec != clips.end() ? Get(*spec, "length", 0.f, clipName) : 0.f;
                // Zero also stands for a name that "clips" does not have, so one test refuses both
                // cases. The panel then keeps the clip it had.
                if (length <= 0.f) {
                    engine::Log::Error("hud: panel {} takes the clip \"{}\", which has no length", go->name,
                                       clipName);
                    continue;
                }
                engine::AnimationClip c;
                c.name = clipName;
                c.length = length;
                anim->AddClip(std::move(c));
                (std::string(which) == "show" ? panel->show : panel->hide) = clipName;
            }
        bool alpha = false;
        for (const std::string& name : {panel->show, panel->hide}) {
            const engine::AnimationClip* existing = name.empty() ? nullptr : anim->GetClip(name);
            auto spec = clips.find(name);
            // Motion is given only to clips that the animation already holds and the document
            // describes; others stay as they are.
            if (!existing || spec == clips.end() || !spec->is_object()) continue;
            engine::AnimationClip c;
            c.name = name;
            // The length comes from the clip being replaced, not from the document. As key times
            // are fractions, one description fits clips of different lengths: a key at 0.5 falls
            // on 0.25 in a clip of 0.5 and on 0.5 in a clip of 1.
            c.length = existing->length;
            AddCurves(c, *spec, name);
            // One of the two clips with an alpha curve is enough, since a single callback serves
            // both.
            alpha = alpha || spec->contains("alpha");
            anim->AddClip(std::move(c));
        }
        if (alpha) {
            auto* group = go->GetComponent<engine::CanvasGroup>();
            if (!group) group = go->AddComponent<engine::CanvasGroup>();
            // The callback is kept by the animation and may be called when the group is gone, so
            // it holds a weak reference and checks it each time.
            engine::Ref<engine::CanvasGroup> weak(group);
            anim->onAlpha = [weak](float a) {
                if (engine::CanvasGroup* g = weak.get()) g->alpha = a;
            };
        }
    }
}

void AskBeforeLeaving(UIAssistant* ui, bool retry) {
    // Does nothing while CPanel::uiAnimation is not zero, so a click in the middle of a page
    // change starts no second one.
    if (!ui || CPanel::uiAnimation != 0) return;
    // Set before the page is shown, so that the question can already tell a retry from leaving for
    // the map when it opens.
    LivesNotice::askRetry = retry;
    if (ui->FindPage("LeaveLevel")) {
        ui->ShowPage("LeaveLevel");
    } else if (SessionAssistant* s = SessionAssistant::main) {
        // Scene data without the question: leave as asked.
        if (retry)
            s->PlayReStart();
        else
            s->Quit();
    }
}

}  // namespace

// The keys are the names that the data may put under "button"; AddButton logs any other. An action
// with no work of its own therefore still needs an entry, as "skip" has.
HudActions DefaultHudActions() {
    // These fetch the singletons at the moment of the click, not when the interface is built. The
    // actions check for null, so a click without a session or an interface does nothing.
    auto session = [] { return SessionAssistant::main; };
    auto ui = [] { return UIAssistant::main; };
    return {
        {"settings",
         [session] {
             if (auto* s = session()) s->ShowSettingPopup();
         }},
        {"resume",
         [ui] {
             if (auto* u = ui()) u->ShowPage("Field");
         }},
        {"retry_settings",
         [session] {
             if (auto* s = session()) s->PlayReStart();
         }},
        // Leaving a started level, for the map or to start it again, asks first: it costs a life.
        {"ask_leave", [ui] { AskBeforeLeaving(ui(), false); }},
        {"ask_retry", [ui] { AskBeforeLeaving(ui(), true); }},
        {"retry",
         [session] {
             // Not the same call as "retry_settings", which goes to PlayReStart, so the two names
             // cannot be swapped in the data without a change in what the button runs.
             if (auto* s = session()) s->RestartLevel();
         }},
        {"next",
         [session] {
             if (auto* s = session()) s->PlayNextLevel();
         }},
        {"quit",
         [session] {
             if (auto* s = session()) s->Quit();
         }},
        {"share",
         [session] {
             if (auto* s = session()) s->ShareNextLevel();
         }},
        // Declining the offer: the moves routine finds none added and the level is lost.
        {"decline",
         [session] {
             if (auto* s = session()) s->wait = false;
         }},
        // The skip button's own component does the work.
        {"skip", [] {}},
    };
}

// Builds a single node outside of BuildHud, with no work on the canvas or the panels. The builder
// does not outlast the call, so prefabs has to live only until it returns.
engine::GameObject* BuildHudNode(const json& node, engine::GameObject* parent, const json& prefabs) {
    const HudActions actions = DefaultHudActions();
    const Builder b{prefabs, actions};
    return b.Build(node, parent);
}

void BuildHud(const json& doc, engine::GameObject* ui) {
    if (!ui) {
        engine::Log::Error("hud: no interface to dress");
        return;
    }
    if (!doc.is_object()) {
        engine::Log::Error("hud: the interface looks are not an object; the pages stay bare");
        return;
    }
    // A local that lives to the end of the function, as do the actions below, because the builder
    // only refers to them.
    const json prefabs =
        doc.contains("prefabs") && doc["prefabs"].is_object() ? doc["prefabs"] : json::object();
    const HudActions actions = DefaultHudActions();
    const Builder b{prefabs, actions};

    // The canvas is set up from defaults even when the document does not describe it, whereas a
    // backdrop is made only when there is an entry for it.
    SetUpCanvas(ui, doc.contains("canvas") && doc["canvas"].is_object() ? doc["canvas"] : json::object());
    if (auto it = doc.find("backdrop"); it != doc.end() && it->is_object()) AddBackdrop(ui, *it, b);
    // Runs before the panels are filled, so its search meets the bare panels and not the nodes
    // built into them. It also takes effect when the document has no "panels" at all, in which
    // case the function ends quietly just below.
    DressPanels(ui, doc);

    auto panels = doc.find("panels");
    if (panels == doc.end()) return;
    if (!panels->is_object()) {
        engine::Log::Error("hud: \"panels\" is not an object; the pages stay bare");
        return;
    }
    for (const auto& [name, content] : panels->items()) {
        engine::Transform* t = ui->transform->Find(name);
        // The component is checked as well as the name, so that a child which merely shares the
        // name is not filled. A wrong entry is logged and the other panels are still built.
        if (!t || !t->gameObject->GetComponent<CPanel>()) {
            engine::Log::Error("hud: there is no panel \"{}\" to fill", name);
            continue;
        }
        if (!content.is_array()) {
            engine::Log::Error("hud: the contents of panel \"{}\" are not a list", name);
            continue;
        }
        for (const auto& node : content) b.Build(node, t->gameObject);
    }
}

void BuildHudFromFile(const std::string& path, engine::GameObject* ui) {
    // With neither an argument nor a UIAssistant, ui stays null and BuildHud logs it.
    if (!ui && UIAssistant::main) ui = UIAssistant::main->gameObject;
    // When no document comes back, BuildHud is not called, so the interface stays untouched, its
    // canvas included.
    if (auto doc = ReadSceneObject(path, "hud", "the pages stay bare")) BuildHud(*doc, ui);
}

engine::GameObject* BuildHudNode(const json& node, engine::GameObject* parent) {
    // The temporary empty object lives until the end of this statement, which covers the whole
    // build. As there are no prefabs, a node that names one is logged and built from its own
    // fields.
    return BuildHudNode(node, parent, json::object());
}

}  // namespace Korvane::scene
