/*
 * Registers the templates of the special pieces, their effects and the lightning, then the mixes
 * between pieces. Looks are read from specials.json into plain structs once, and each template's
 * factory keeps its own copy, so building an object later needs neither the file nor the parsed
 * JSON. Pieces go through AddSpecialKind, which adds one template or one per colour and attaches
 * the behaviour component after the common look. Effects are assembled by MakeEffect from sprite
 * and particle layers, and their clean-up is timed. Missing data falls back to the caller's looks
 * or to the defaults in the structs.
 */
#include "scene/SpecialTemplates.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "board/Chip.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/LineRenderer.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "pieces/BombFx.h"
#include "pieces/ColorBomb.h"
#include "pieces/ColorChange.h"
#include "pieces/CrossBomb.h"
#include "pieces/Ladybird.h"
#include "pieces/Lightning.h"
#include "pieces/SimpleBomb.h"
#include "pieces/UltraColorBomb.h"
#include "scene/SceneFile.h"
#include "session/MixOperations.h"

namespace Korvane::scene {

namespace {

using engine::Vector3;
using json = nlohmann::json;

// [a, b], or one number for both.
std::pair<float, float> Pair2(const json& o, const char* key, std::pair<float, float> fallback) {
    // A missing key keeps the default silently, while a value of the wrong form also logs a
    // warning. The test must come before the read below, because operator[] on a const json object
    // needs the key to exist.
    if (!o.contains(key)) return fallback;
    const json& v = o[key];
    if (v.is_number()) return {v.get<float>(), v.get<float>()};
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<float>(), v[1].get<float>()};
    engine::Log::Warning("specials: '{}' is not a number or a pair of numbers; default kept", key);
    return fallback;
}

// A scale: one number, or [x, y].
Vector3 Scale2(const json& v, Vector3 fallback) {
    // One number scales x and y alike; z stays 1 in both forms. Anything else gives the fallback
    // without a warning.
    if (v.is_number()) return Vector3(v.get<float>(), v.get<float>(), 1.f);
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return Vector3(v[0].get<float>(), v[1].get<float>(), 1.f);
    return fallback;
}

engine::Color Hex(const json& o, const char* key, engine::Color fallback) {
    // A missing key, a value that is not a string and a string that does not parse as a colour end
    // in the same fallback, without a log line.
    if (!o.contains(key) || !o[key].is_string()) return fallback;
    return engine::Color::FromHex(o[key].get<std::string>()).value_or(fallback);
}

// One picture of an effect that grows (or shrinks) and fades over its time.
struct SpriteLayer {
    std::string sprite;
    Vector3 scaleFrom{1.f}, scaleTo{1.f};
    // With no data the picture fades from opaque to clear, while the equal default scales leave
    // its size unchanged.
    float alphaFrom = 1.f, alphaTo = 0.f;
    float time = 0.4f;
    float delay = 0.f;
    float rotation = 0.f;
    std::string layer = "Foreground";
    int order = 50;
    engine::Color color = engine::Color::white();
};

// One burst of particles.
struct ParticleLayer {
    std::string sprite;
    int burst = 20;
    // Each pair is a low and a high bound that MakeEffect hands to the particle system as a range.
    std::pair<float, float> speed{2.f, 5.f}, lifetime{0.3f, 0.6f}, size{0.1f, 0.25f};
    float radius = 0.2f;
    float angle = 25.f;
    float gravity = 0.f;
    float rotation = 0.f;
    float delay = 0.f;
    std::string layer = "Foreground";
    int order = 55;
    engine::ParticleSystemShapeType shape = engine::ParticleSystemShapeType::Circle;
    engine::Color color = engine::Color::white();
};

// The life runs from creation, so it has to cover delay plus time of the slowest layer: with the
// default 1.5, a picture with delay 1.2 and time 0.4 is cut off before its fade ends. Zero or less
// sets no timed removal, and the caller must then destroy the effect.
struct EffectLook {
    float life = 1.5f;
    std::vector<SpriteLayer> sprites;
    std::vector<ParticleLayer> particles;
};

// These values stand when the data has no "lightning" object, and individually for keys it leaves
// out.
struct LightningLook {
    float width = 0.08f;
    float endWidth = 0.05f;
    float frequency = 15.f;
    float fadeOut = 0.25f;
    std::string layer = "Foreground";
    int order = 60;
    std::string sprite;
};

// Starts from the struct defaults and overwrites only what the data gives. List entries that are
// not objects are skipped silently.
EffectLook ReadEffect(const std::string& name, const json& v) {
    EffectLook e;
    e.life = engine::JsonNumber(v, "life", e.life);
    if (v.contains("sprites") && v["sprites"].is_array())
        for (const json& s : v["sprites"]) {
            if (!s.is_object()) continue;
            SpriteLayer l;
            l.sprite = s.value("sprite", std::string());
            // A two-element list means from and to, never width and height. [0.5, 1.5] grows
            // evenly from 0.5 to 1.5, and a single 2 holds size 2 throughout. When the first
            // element is not a number, each end is read by Scale2, so [[1, 0.5], 2] goes from 1 by
            // 0.5 to 2 by 2.
            if (s.contains("scale") && s["scale"].is_array() && s["scale"].size() == 2 &&
                !s["scale"][0].is_number()) {
                l.scaleFrom = Scale2(s["scale"][0], l.scaleFrom);
                l.scaleTo = Scale2(s["scale"][1], l.scaleTo);
            } else if (s.contains("scale")) {
                const auto [a, b] = Pair2(s, "scale", {1.f, 1.f});
                l.scaleFrom = Vector3(a, a, 1.f);
                l.scaleTo = Vector3(b, b, 1.f);
            }
            // A single number sets both ends, so "alpha": 0.5 keeps the picture half clear instead
            // of fading it.
            const auto [a0, a1] = Pair2(s, "alpha", {l.alphaFrom, l.alphaTo});
            l.alphaFrom = a0;
            l.alphaTo = a1;
            l.time = engine::JsonNumber(s, "time", l.time);
            l.delay = engine::JsonNumber(s, "delay", l.delay);
            l.rotation = engine::JsonNumber(s, "rotation", l.rotation);
            l.layer = s.value("layer", l.layer);
            // The order travels as a float and the cast cuts off any fraction, so 50.9 becomes 50.
            l.order = static_cast<int>(engine::JsonNumber(s, "order", static_cast<float>(l.order)));
            l.color = Hex(s, "color", l.color);
            e.sprites.push_back(l);
        }
    if (v.contains("particles") && v["particles"].is_array())
        for (const json& p : v["particles"]) {
            if (!p.is_object()) continue;
            ParticleLayer l;
            l.sprite = p.value("sprite", std::string());
            l.burst = static_cast<int>(engine::JsonNumber(p, "burst", static_cast<float>(l.burst)));
            l.speed = Pair2(p, "speed", l.speed);
            l.lifetime = Pair2(p, "lifetime", l.lifetime);
            l.size = Pair2(p, "size", l.size);
            l.radius = engine::JsonNumber(p, "radius", l.radius);
            l.angle = engine::JsonNumber(p, "angle", l.angle);
            l.gravity = engine::JsonNumber(p, "gravity", l.gravity);
            l.rotation = engine::JsonNumber(p, "rotation", l.rotation);
            l.delay = engine::JsonNumber(p, "delay", l.delay);
            l.layer = p.value("layer", l.layer);
            l.order = static_cast<int>(engine::JsonNumber(p, "order", static_cast<float>(l.order)));
            l.color = Hex(p, "color", l.color);
            // An absent shape counts as "Circle", so only a name outside the three known ones is
            // warned about; the struct's default circle then remains.
            const std::string shape = p.value("shape", std::string("Circle"));
            if (shape == "Point")
                l.shape = engine::ParticleSystemShapeType::Point;
            else if (shape == "Cone")
                l.shape = engine::ParticleSystemShapeType::Cone;
            else if (shape != "Circle")
                engine::Log::Warning("specials: effect '{}' has an unknown particle shape '{}'; circle used",
                                     name, shape);
            e.particles.push_back(l);
        }
    return e;
}

// Builds a fresh object on each call, with one child per layer so that every layer has its own
// rotation, scale and renderer. The tweens start here, which means the effect is already running
// when the caller receives it.
engine::GameObject* MakeEffect(const std::string& name, const EffectLook& look) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (!go) return nullptr;
    go->AddComponent<ColorChange>();
    for (const SpriteLayer& l : look.sprites) {
        engine::GameObject* child = engine::GameObject::Create(l.sprite, go->transform);
        engine::Transform* t = child->transform;
        t->localEulerAngles = Vector3(0.f, 0.f, l.rotation);
        t->localScale = l.scaleFrom;
        auto* r = child->AddComponent<engine::SpriteRenderer>();
        r->sprite = l.sprite;
        // The alpha comes from alphaFrom, so an alpha written in the layer's hex colour has no
        // effect. Nothing hides the picture during its delay: it stands at its starting scale and
        // alpha until the tweens begin.
        r->color = engine::Color(l.color.r, l.color.g, l.color.b, l.alphaFrom);
        r->sortingLayerName = l.layer;
        r->sortingOrder = l.order;
        // The two easings differ on purpose of timing: OutQuad does most of the growth early and
        // InQuad most of the fade late. Halfway through, a scale from 0.5 to 1.5 is already at
        // 1.25, while an alpha from 1 to 0 is still at 0.75.
        engine::Tween::Scale(t, l.scaleTo, l.time)
            .SetDelay(l.delay)
            .SetEase(engine::Ease::OutQuad)
            .SetTarget(child);
        // The tween callback holds a Ref instead of the raw pointer and checks it on each step,
        // because the effect can be destroyed while the fade is still running.
        const engine::Ref<engine::SpriteRenderer> ref(r);
        engine::Tween::Value(l.alphaFrom, l.alphaTo, l.time,
                             [ref](float a) {
                                 if (engine::SpriteRenderer* s = ref.get()) s->color.a = a;
                             })
            .SetDelay(l.delay)
            .SetEase(engine::Ease::InQuad)
            .SetTarget(child);
    }
    for (const ParticleLayer& l : look.particles) {
        engine::GameObject* child = engine::GameObject::Create("particles", go->transform);
        child->transform->localEulerAngles = Vector3(0.f, 0.f, l.rotation);
        auto* ps = child->AddComponent<engine::ParticleSystem>();
        ps->loop = false;
        // Follows the longest particle lifetime but never drops below 0.05, even when the data
        // gives a zero lifetime.
        ps->duration = std::max(l.lifetime.second, 0.05f);
        ps->startDelay = l.delay;
        ps->startLifetime = engine::MinMaxCurve(l.lifetime.first, l.lifetime.second);
        ps->startSpeed = engine::MinMaxCurve(l.speed.first, l.speed.second);
        ps->startSize = engine::MinMaxCurve(l.size.first, l.size.second);
        ps->startRotation = engine::MinMaxCurve(0.f, 360.f);
        ps->startColor = engine::MinMaxGradient(l.color);
        ps->gravityModifier = l.gravity;
        ps->rateOverTime = 0.f;
        // With the continuous rate at zero and looping off, this single burst at time 0 is the
        // only emission.
        ps->bursts = {engine::ParticleBurst{0.f, l.burst}};
        ps->shapeType = l.shape;
        ps->shapeRadius = l.radius;
        ps->shapeAngle = l.angle;
        ps->colorOverLifetimeEnabled = true;
        ps->colorOverLifetimeStart = engine::Color::white();
        // The end colour is white with zero alpha, so the change over lifetime is a fade and
        // brings in no tint of its own.
        ps->colorOverLifetimeEnd = engine::Color(1.f, 1.f, 1.f, 0.f);
        ps->sizeOverLifetimeEnabled = true;
        ps->sizeOverLifetimeStart = 1.f;
        ps->sizeOverLifetimeEnd = 0.4f;
        ps->sprite = l.sprite;
        ps->sortingLayerName = l.layer;
        ps->sortingOrder = l.order;
    }
    // Each effect goes by itself; callers may remove it sooner.
    if (look.life > 0.f) engine::Destroy(go, look.life);
    return go;
}

// Layer and order go to both the line renderer and the Lightning component, so the two must be
// kept equal when either is changed here.
engine::GameObject* MakeLightning(const LightningLook& look) {
    engine::GameObject* go = engine::GameObject::Create("Lightning");
    if (!go) return nullptr;
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->startWidth = look.width;
    line->endWidth = look.endWidth;
    line->sprite = look.sprite;
    line->sortingLayerName = look.layer;
    line->sortingOrder = look.order;
    auto* l = go->AddComponent<Lightning>();
    l->frequency = look.frequency;
    l->fadeOutTime = look.fadeOut;
    l->sortingLayer = look.layer;
    l->sortingOrder = look.order;
    return go;
}

// Coloured kinds get one template per colour, named base + colour name.
void AddSpecialKind(TemplateList& list, const std::string& base, const TemplateLook& look,
                    std::function<void(engine::GameObject*, int id)> addLogic) {
    // Wraps addLogic so that MakePiece can call it with the object alone, the id being bound here.
    // The captures are copies, since the factories may run after this function's reference
    // parameters are gone.
    auto make = [addLogic](const std::string& name, const TemplateLook& l, int id) {
        return MakePiece(name, l, id, [addLogic, id](engine::GameObject* go) { addLogic(go, id); });
    };
    if (look.colored) {
        // The index in chipTypes is both the source of the name suffix and the id given to the
        // look and the logic. Reordering chipTypes therefore changes which id a named template
        // carries.
        for (int id = 0; id < static_cast<int>(Chip::chipTypes.size()); ++id) {
            const std::string name = base + Chip::chipTypes[id];
            AddTemplate(
                list, name, [make, name, look, id] { return make(name, look, id); }, "piece");
        }
    } else {
        // Without colours the template takes the bare base name, and the id comes from the look
        // itself.
        AddTemplate(
            list, base, [make, base, look] { return make(base, look, look.id); }, "piece");
    }
}

json ReadFile(const std::string& path) {
    // An unreadable file becomes an empty object, so the contains checks in AddSpecialTemplates
    // fail one by one and the defaults apply.
    return ReadSceneObject(path, "specials", "special pieces take the plain looks").value_or(json::object());
}

// A mix operation answers only when the primary piece is of the kind that owns it.
template <class Kind>
MixOperations::Operation MixOf(void (Kind::*method)(Chip*)) {
    // Returns false when primary is null or lacks the Kind component, which tells the caller that
    // the mix did not run. Only primary is tested; secondary reaches the method as given.
    return [method](Chip* primary, Chip* secondary) {
        Kind* k = primary ? primary->GetComponent<Kind>() : nullptr;
        if (!k) return false;
        (k->*method)(secondary);
        return true;
    };
}

}  // namespace

// Pieces are added first, then effects, lightning and mixes. The order of the list follows the
// order of these calls.
void AddSpecialTemplates(TemplateList& list, const TemplateLooks& fallback, const std::string& sceneDir) {
    const json doc = ReadFile(sceneDir + "/specials.json");

    TemplateLooks own;
    if (doc.contains("pieces")) own.LoadFromJson(doc["pieces"]);
    // A look in specials.json replaces the fallback look as a whole; fields are not merged between
    // the two.
    auto lookOf = [&](const std::string& name) -> TemplateLook {
        return own.Has(name) ? own.Get(name) : fallback.Get(name);
    };

    // For a coloured look the id is the colour index, so each colour's template gets its own tint;
    // otherwise it is the look's id.
    AddSpecialKind(list, "SimpleBomb", lookOf("SimpleBomb"), [](engine::GameObject* go, int id) {
        go->AddComponent<SimpleBomb>()->color = BombFx::TintOf(id);
    });
    // The three kinds share the CrossBomb component and differ only in the type and sides set on
    // it.
    struct Line {
        const char* type;
        std::vector<Side> sides;
    };
    for (const Line& line :
         {Line{"HLineBomb", {Side::Left, Side::Right}}, Line{"VLineBomb", {Side::Top, Side::Bottom}},
          Line{"CrossBomb", {Side::Left, Side::Right, Side::Top, Side::Bottom}}}) {
        // Copied out of the loop's temporary list, because the lambda below is kept by the
        // template and outlives that list.
        const std::string type = line.type;
        const std::vector<Side> sides = line.sides;
        AddSpecialKind(list, type, lookOf(type), [type, sides](engine::GameObject* go, int) {
            CrossBomb* b = go->AddComponent<CrossBomb>();
            b->type = type;
            b->sides = sides;
        });
    }
    AddSpecialKind(list, "ColorBomb", lookOf("ColorBomb"), [](engine::GameObject* go, int id) {
        go->AddComponent<ColorBomb>()->color = BombFx::TintOf(id);
    });
    AddSpecialKind(list, "UltraColorBomb", lookOf("UltraColorBomb"),
                   [](engine::GameObject* go, int) { go->AddComponent<UltraColorBomb>(); });
    AddSpecialKind(list, "Ladybird", lookOf("Ladybird"), [](engine::GameObject* go, int) {
        // The wing markings of a ladybird that carries a bomb.
        engine::GameObject* wings = engine::GameObject::Create("wings", go->transform);
        // Only layer and order are set here; no sprite is assigned. The child is made before the
        // Ladybird component is added, so it already exists at that point.
        auto* r = wings->AddComponent<engine::SpriteRenderer>();
        r->sortingLayerName = "Chips";
        r->sortingOrder = 1;
        go->AddComponent<Ladybird>();
    });

    // If "effects" is missing or not an object, each name below is warned about in turn.
    const json effects =
        doc.contains("effects") && doc["effects"].is_object() ? doc["effects"] : json::object();
    // The names are fixed here, so an extra key under "effects" in the data registers nothing.
    for (const char* fx : {"RLineEffect", "RRLineMixEffect", "HLineEffect", "VLineEffect", "CrossMixEffect",
                           "RVHLineMixEffect"}) {
        const std::string name = fx;
        if (!effects.contains(name))
            engine::Log::Warning("specials: no look for effect '{}'; it shows nothing", name);
        // Without a usable look the template is still registered. Its effect is then an empty
        // object that removes itself after the default life of 1.5, so looking it up by name still
        // finds a template.
        const EffectLook look = effects.contains(name) && effects[name].is_object()
                                    ? ReadEffect(name, effects[name])
                                    : EffectLook{};
        AddTemplate(
            list, name, [name, look] { return MakeEffect(name, look); }, "effect");
    }

    LightningLook lightning;
    if (doc.contains("lightning") && doc["lightning"].is_object()) {
        const json& l = doc["lightning"];
        // A single number gives a line of constant width; a pair gives the start and end widths.
        const auto [w0, w1] = Pair2(l, "width", {lightning.width, lightning.endWidth});
        lightning.width = w0;
        lightning.endWidth = w1;
        lightning.frequency = engine::JsonNumber(l, "frequency", lightning.frequency);
        lightning.fadeOut = engine::JsonNumber(l, "fadeOut", lightning.fadeOut);
        lightning.order =
            static_cast<int>(engine::JsonNumber(l, "order", static_cast<float>(lightning.order)));
        lightning.sprite = l.value("sprite", std::string());
        lightning.layer = l.value("layer", lightning.layer);
    }
    AddTemplate(
        list, "Lightning", [lightning] { return MakeLightning(lightning); }, "effect");

    RegisterSpecialMixes();
}

// Binds each mix name to a method of the component that owns it, by way of MixOf. It uses no
// template data, so it can also be called by itself.
void RegisterSpecialMixes() {
    MixOperations::Register("SimpleMix", MixOf(&SimpleBomb::SimpleMix));
    // LineMix, CrossMix and CrossSimpleMix each accept an HLineBomb, VLineBomb or CrossBomb as
    // primary, since those templates carry the same component; the name passed in decides which
    // method runs.
    MixOperations::Register("LineMix", MixOf(&CrossBomb::LineMix));
    MixOperations::Register("CrossMix", MixOf(&CrossBomb::CrossMix));
    MixOperations::Register("CrossSimpleMix", MixOf(&CrossBomb::CrossSimpleMix));
    MixOperations::Register("ColorMix", MixOf(&ColorBomb::ColorMix));
    MixOperations::Register("UltraColorMix", MixOf(&UltraColorBomb::UltraColorMix));
    MixOperations::Register("LadybirdsMix", MixOf(&Ladybird::LadybirdsMix));
}

}  // namespace Korvane::scene
