/*
 * Adds interface components to an object by type name and fills their fields from a JSON spec.
 * AddUiComponent looks the name up in a table of maker functions; the maker adds the component and
 * reads its fields through the small helpers above the table. Bad values do not stop the work: a
 * field keeps its default or stays empty, usually with an error in the log. The where text is
 * carried along purely so that those messages can name the place in the data.
 */
#include "scene/UiComponents.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "board/EnumCommon.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "profile/AchievementType.h"
#include "scene/PagesBuilder.h"
#include "services/Gradient.h"
#include "services/UIMasks.h"

namespace Korvane::scene {

using nlohmann::json;

namespace {

// An absent key, a value that is not text and an empty text all come back as "", so callers cannot
// tell them apart and treat the three as not given.
std::string Str(const json& spec, const char* key) {
    auto it = spec.find(key);
    return it != spec.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A named value of a small list; anything else keeps the default and says so.
template <class E>
E Named(const json& spec, const char* key, E fallback, const std::map<std::string, E>& names,
        const std::string& where) {
    // Names must match exactly, case included: "mobile" for a platform is logged and the default
    // kept, while a missing key keeps it silently.
    const std::string text = Str(spec, key);
    if (text.empty()) return fallback;
    auto it = names.find(text);
    if (it != names.end()) return it->second;
    engine::Log::Error("ui components: \"{}\" of {} is no known {}; default kept", text, where, key);
    return fallback;
}

// The path is resolved from go at once, so the children it names must already exist when the
// component is added. No path gives an empty Ref quietly; a path that leads nowhere gives one with
// an error.
engine::Ref<engine::GameObject> Below(engine::GameObject* go, const json& spec, const char* key,
                                      const std::string& where) {
    const std::string path = Str(spec, key);
    if (path.empty()) return {};
    engine::Transform* t = go->transform->Find(path);
    if (!t) engine::Log::Error("ui components: {} has no \"{}\" for its {}", where, path, key);
    return t ? engine::Ref<engine::GameObject>(t->gameObject) : engine::Ref<engine::GameObject>();
}

engine::Color Colour(const json& spec, const char* key, engine::Color fallback, const std::string& where) {
    const std::string hex = Str(spec, key);
    if (hex.empty()) return fallback;
    if (auto c = engine::Color::FromHex(hex)) return *c;
    engine::Log::Error("ui components: colour \"{}\" of {} is not #RRGGBB or #RRGGBBAA; default kept", hex,
                       where);
    return fallback;
}

template <class E>
E Parsed(const std::string& text, E fallback, const std::string& where) {
    // Parsed into a local of its own, so a failed parse cannot leak a half-set value into the
    // result.
    E out{};
    if (EnumCommon::TryParse(text, out)) return out;
    engine::Log::Error("ui components: \"{}\" of {} is no known value; default kept", text, where);
    return fallback;
}

using Maker = std::function<void(engine::GameObject*, const json&, const std::string&)>;

// Built on the first call and kept for the rest of the program, which is why a reference can be
// returned. A new component type needs an entry here; its maker can rely on receiving an object as
// spec.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = {
        {"HardMask",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* m = go->AddComponent<HardMask>();
             if (const std::string v = Str(c, "visibleMask"); !v.empty())
                 m->visibleMask = Parsed(v, m->visibleMask, w);
         }},
        {"ModeMask",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* m = go->AddComponent<ModeMask>();
             // A lone name in place of a list also works, since iterating a single JSON value
             // visits that value once.
             for (const auto& v : c.value("visibleMask", json::array())) {
                 if (v.is_number_integer()) {
                     // Numbers are taken as they are, without a check against FieldTarget.
                     m->visibleMask.push_back(v.get<int>());
                 } else if (v.is_string()) {
                     // None doubles as the mark of a failed parse, so the name "None" adds
                     // nothing; its number has to be written to include it.
                     const FieldTarget t = Parsed(v.get<std::string>(), FieldTarget::None, w);
                     if (t != FieldTarget::None) m->visibleMask.push_back(static_cast<int>(t));
                 }
             }
         }},
        {"IsPlatform",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             using P = IsPlatform::Platform;
             go->AddComponent<IsPlatform>()->platform =
                 Named(c, "platform", P::MobileNWeb,
                       {{"Mobile", P::Mobile}, {"Web", P::Web}, {"MobileNWeb", P::MobileNWeb}}, w);
         }},
        {"IsPlatformMask",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             using R = engine::RuntimePlatform;
             using M = IsPlatformMask::MustBe;
             auto* m = go->AddComponent<IsPlatformMask>();
             // The fallback is the component's own initial value, so a default changed in its
             // class carries through here.
             m->platform =
                 Named(c, "platform", m->platform, {{"Headless", R::Headless}, {"Linux", R::Linux}}, w);
             m->mustBe = Named(c, "mustBe", m->mustBe, {{"Equal", M::Equal}, {"NotEqual", M::NotEqual}}, w);
         }},
        {"ScreenOrientationMask",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             using O = ScreenOrientationMask::Orientation;
             go->AddComponent<ScreenOrientationMask>()->screenOrientation =
                 Named(c, "screenOrientation", O::Portrait,
                       {{"Portrait", O::Portrait}, {"Landscape", O::Landscape}}, w);
         }},
        {"UIDisableAchievement",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* u = go->AddComponent<UIDisableAchievement>();
             // Looked up even when the key is absent, so unlike most fields here a missing AchId
             // is not simply passed over.
             const std::string id = Str(c, "AchId");
             if (auto t = AchievementTypeFromName(id))
                 u->AchId = *t;
             else
                 engine::Log::Error("ui components: \"{}\" of {} is no achievement; {} kept", id, w,
                                    AchievementTypeName(u->AchId));
         }},
        {"SocialButton",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* s = go->AddComponent<SocialButton>();
             // Either group may stay empty: the button is added even if its paths are missing or
             // wrong.
             s->fbGroup = Below(go, c, "fbGroup", w);
             s->GuestGroup = Below(go, c, "GuestGroup", w);
         }},
        {"FacebookEnableButton",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             auto* f = go->AddComponent<FacebookEnableButton>();
             f->isLoginGroup = Below(go, c, "isLoginGroup", w);
             f->isnotLoginGroup = Below(go, c, "isnotLoginGroup", w);
         }},
        {"FacebookMaskButton",
         [](engine::GameObject* go, const json& c, const std::string&) {
             // It answers its own button's clicks.
             MakeButton(go);
             auto* f = go->AddComponent<FacebookMaskButton>();
             // An empty page name counts as not given, so the spec can change the default popup
             // but not clear it.
             if (const std::string page = Str(c, "loginedPopup"); !page.empty()) f->loginedPopup = page;
             if (const std::string page = Str(c, "guestPopup"); !page.empty()) f->guestPopup = page;
         }},
        {"Gradient",
         [](engine::GameObject* go, const json& c, const std::string& w) {
             using T = Gradient::Type;
             auto* g = go->AddComponent<Gradient>();
             g->GradientType = Named(c, "GradientType", T::Vertical,
                                     {{"Vertical", T::Vertical}, {"Horizontal", T::Horizontal}}, w);
             // A value that is not a number is ignored without a message, unlike a bad colour or
             // type name.
             if (auto it = c.find("Offset"); it != c.end() && it->is_number()) g->Offset = it->get<float>();
             g->StartColor = Colour(c, "StartColor", g->StartColor, w);
             g->EndColor = Colour(c, "EndColor", g->EndColor, w);
         }},
    };
    return makers;
}

}  // namespace

// False means that nothing was added, because the type is unknown or go is null; no message is
// logged here, so reporting is left to the caller. True says that the component was added, even if
// some of its values were bad and fell back to defaults.
bool AddUiComponent(engine::GameObject* go, const std::string& type, const json& spec,
                    const std::string& where) {
    auto it = Makers().find(type);
    if (it == Makers().end() || !go) return false;
    // A spec that is not an object is swapped for an empty one, since reading a key with value()
    // would throw on it; the component then comes up with its defaults.
    it->second(go, spec.is_object() ? spec : json::object(), where);
    return true;
}

}  // namespace Korvane::scene
