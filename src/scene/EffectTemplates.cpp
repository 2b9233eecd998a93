/*
 * Turns a scene's effects JSON into templates: functions that build a fresh game object for each
 * crack, burst, flyer, bomb or cloud. The document is read once, at registration; its sections are
 * parsed into plain look structs, and a lambda with its own copy of a struct goes into the
 * template list, so no template refers to the JSON afterwards. When a template runs, its Make
 * function creates the object, hangs pictures and particles under it and adds the game component
 * that goes with it. A missing value keeps the struct's default, so all names are registered even
 * from an empty document.
 */
#include "scene/EffectTemplates.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tween.h"
#include "pieces/BoosterBubble.h"
#include "pieces/Cloud.h"
#include "pieces/CoinBubble.h"
#include "pieces/ColorChange.h"
#include "pieces/CrackingFruit.h"
#include "pieces/CrashBubble.h"
#include "pieces/FieldBombs.h"
#include "pieces/ParticleEffect.h"
#include "scene/SceneFile.h"
#include "services/UIEffects.h"

namespace Korvane::scene {

namespace {

using engine::Vector3;
using json = nlohmann::json;

// [a, b], or one number for both.
std::pair<float, float> Range(const json& o, const char* key, std::pair<float, float> fallback) {
    // Leaving a value out is the normal way to take the default, so a missing key is silent; only
    // a value of the wrong shape reaches the warning below.
    if (!o.is_object() || !o.contains(key)) return fallback;
    const json& v = o[key];
    // One number means no change from start to end: a sprite's "scale": 1.5 gives {1.5, 1.5} and
    // it keeps its size, and "alpha": 1 leaves it opaque.
    if (v.is_number()) return {v.get<float>(), v.get<float>()};
    // The pair is passed on in the order written, without a check that the first is the smaller:
    // [1, 0] is how a fade-out is given.
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<float>(), v[1].get<float>()};
    engine::Log::Warning("effects: '{}' is not a number or a pair of numbers; default kept", key);
    return fallback;
}

// Takes x and y through Range, so a single number sets both, and z comes from the fallback: [2, 5]
// over (-3, 7, 0) gives (2, 5, 0).
Vector3 Point(const json& o, const char* key, Vector3 fallback) {
    const auto [x, y] = Range(o, key, {fallback.x, fallback.y});
    return Vector3(x, y, fallback.z);
}

engine::Color Hex(const json& o, const char* key, engine::Color fallback) {
    // An empty string counts the same as a missing key here, so it yields the default without a
    // warning.
    const std::string text = engine::JsonText(o, key, "");
    if (text.empty()) return fallback;
    if (auto c = engine::Color::FromHex(text)) return *c;
    engine::Log::Warning("effects: '{}' is not a colour: '{}'; default kept", key, text);
    return fallback;
}

// A picture that grows, fades, travels and turns over its time. With copies > 1 it is repeated
// around a circle, each copy travelling outwards along its own direction (shards of a crack).
struct SpriteLayer {
    std::string sprite;
    // Start and end values, run from the first to the second over time. With the defaults a sprite
    // keeps its size and fades from opaque to nothing.
    std::pair<float, float> scale{1.f, 1.f}, alpha{1.f, 0.f};
    // rotation and spin are in degrees, and spin is the whole turn made during time, not a speed.
    // travel is the distance outwards and fall the distance down, both measured in the parent's
    // space.
    float time = 0.4f, delay = 0.f, rotation = 0.f, spin = 0.f, travel = 0.f, fall = 0.f;
    int copies = 1;
    bool tint = false;
    std::string layer = "Foreground";
    int order = 50;
    engine::Color color = engine::Color::white();
};

// Describes a single burst. A pair here is a range handed to a MinMaxCurve, not a start and an end
// as in SpriteLayer: lifetime [0.3, 0.6] bounds how long a particle lives.
struct ParticleLayer {
    std::string sprite;
    int burst = 12;
    std::pair<float, float> speed{1.5f, 3.5f}, lifetime{0.3f, 0.6f}, size{0.1f, 0.2f};
    float radius = 0.15f, gravity = 0.f, delay = 0.f;
    bool tint = false;
    std::string layer = "Foreground";
    // Above the sprites' default of 50, so within one sorting layer the particles are drawn over
    // the pictures.
    int order = 55;
    engine::Color color = engine::Color::white();
};

// Both lists keep the order of the file. SplitEffect relies on it, because the first particle
// layer gets a part of its own there.
struct Look {
    std::vector<SpriteLayer> sprites;
    std::vector<ParticleLayer> particles;
};

// Reads both lists from one object. Each layer starts as a default struct and passes its own
// fields as the fallbacks, so the defaults are written only once, in the structs. A value that is
// not an object gives an empty look, from which Build makes nothing.
Look ReadLook(const json& v) {
    Look look;
    if (!v.is_object()) return look;
    if (v.contains("sprites") && v["sprites"].is_array())
        for (const json& s : v["sprites"]) {
            if (!s.is_object()) continue;
            SpriteLayer l;
            l.sprite = engine::JsonText(s, "sprite", "");
            l.scale = Range(s, "scale", l.scale);
            l.alpha = Range(s, "alpha", l.alpha);
            // Kept above zero so that the tweens have a length to run over.
            l.time = std::max(0.01f, engine::JsonNumber(s, "time", l.time));
            l.delay = engine::JsonNumber(s, "delay", l.delay);
            l.rotation = engine::JsonNumber(s, "rotation", l.rotation);
            l.spin = engine::JsonNumber(s, "spin", l.spin);
            l.travel = engine::JsonNumber(s, "travel", l.travel);
            l.fall = engine::JsonNumber(s, "fall", l.fall);
            // At least one, since AddSprite divides by copies and Build loops up to it: 0 or a
            // negative number gives 1, and 2.9 is cut to 2.
            l.copies = std::max(1, static_cast<int>(engine::JsonNumber(s, "copies", 1.f)));
            l.tint = s.value("tint", false);
            l.layer = engine::JsonText(s, "layer", l.layer);
            l.order = static_cast<int>(engine::JsonNumber(s, "order", static_cast<float>(l.order)));
            l.color = Hex(s, "color", l.color);
            look.sprites.push_back(l);
        }
    if (v.contains("particles") && v["particles"].is_array())
        for (const json& p : v["particles"]) {
            if (!p.is_object()) continue;
            ParticleLayer l;
            l.sprite = engine::JsonText(p, "sprite", "");
            // Zero is allowed and gives a system that emits nothing; a negative count becomes zero
            // too.
            l.burst =
                std::max(0, static_cast<int>(engine::JsonNumber(p, "burst", static_cast<float>(l.burst))));
            l.speed = Range(p, "speed", l.speed);
            l.lifetime = Range(p, "lifetime", l.lifetime);
            l.size = Range(p, "size", l.size);
            l.radius = engine::JsonNumber(p, "radius", l.radius);
            l.gravity = engine::JsonNumber(p, "gravity", l.gravity);
            l.delay = engine::JsonNumber(p, "delay", l.delay);
            l.tint = p.value("tint", false);
            l.layer = engine::JsonText(p, "layer", l.layer);
            l.order = static_cast<int>(engine::JsonNumber(p, "order", static_cast<float>(l.order)));
            l.color = Hex(p, "color", l.color);
            look.particles.push_back(l);
        }
    return look;
}

// Makes one copy of a layer and starts its tweens. The start values are set on the object first,
// so it already stands at its first scale and alpha while the delay runs. The tweens share one
// time and delay and name the child as their target, which ties the motion to that object.
void AddSprite(engine::GameObject* parent, const SpriteLayer& l, int copy) {
    engine::GameObject* child = engine::GameObject::Create(l.sprite, parent->transform);
    engine::Transform* t = child->transform;
    // Spreads the copies evenly over the circle, beginning at rotation: 4 copies with rotation 10
    // stand at 10, 100, 190 and 280 degrees.
    const float dirDeg = l.rotation + 360.f * static_cast<float>(copy) / static_cast<float>(l.copies);
    t->localEulerAngles = Vector3(0.f, 0.f, dirDeg);
    t->localScale = Vector3(l.scale.first, l.scale.first, 1.f);
    auto* r = child->AddComponent<engine::SpriteRenderer>();
    r->sprite = l.sprite;
    r->color = engine::Color(l.color.r, l.color.g, l.color.b, l.alpha.first);
    r->sortingLayerName = l.layer;
    r->sortingOrder = l.order;

    engine::Tween::Scale(t, Vector3(l.scale.second, l.scale.second, 1.f), l.time)
        .SetDelay(l.delay)
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(child);
    // The callback runs on later frames, when the renderer may be gone, so it holds a Ref and
    // checks it instead of keeping the raw pointer.
    const engine::Ref<engine::SpriteRenderer> ref(r);
    const float a0 = l.alpha.first, a1 = l.alpha.second;
    engine::Tween::Value(0.f, 1.f, l.time,
                         [ref, a0, a1](float k) {
                             // A straight mix of the two ends: from 1 to 0, k = 0.25 gives 0.75.
                             // Only alpha is written, so red, green and blue can be changed
                             // elsewhere while the fade runs.
                             if (engine::SpriteRenderer* s = ref.get()) s->color.a = a0 + (a1 - a0) * k;
                         })
        .SetDelay(l.delay)
        .SetEase(engine::Ease::InQuad)
        .SetTarget(child);
    if (l.travel != 0.f || l.fall != 0.f) {
        // Outwards along the copy's direction, dropping a little as it goes.
        const float rad = (dirDeg + 90.f) * std::numbers::pi_v<float> / 180.f;
        // The 90 degrees added above make a copy travel along its own up direction: angle 0 moves
        // to (0, travel), angle 90 to (-travel, 0). fall is then taken off y for each copy alike,
        // so it pulls down whichever way the copy heads.
        const Vector3 to(std::cos(rad) * l.travel, std::sin(rad) * l.travel - l.fall, 0.f);
        engine::Tween::LocalMove(t, to, l.time)
            .SetDelay(l.delay)
            .SetEase(engine::Ease::OutCubic)
            .SetTarget(child);
    }
    // The end angle is the start angle plus spin, so the copies keep their spacing while they
    // turn: 90 with a spin of 45 ends at 135.
    if (l.spin != 0.f)
        engine::Tween::LocalRotate(t, Vector3(0.f, 0.f, dirDeg + l.spin), l.time)
            .SetDelay(l.delay)
            .SetEase(engine::Ease::OutQuad)
            .SetTarget(child);
}

// Used for the root system of a particle effect as well as for the child systems made in Build, so
// a change here reaches both.
void SetupParticles(engine::ParticleSystem* ps, const ParticleLayer& l) {
    // Seeded from the object, not from the game's generator: a burst of sparks must not change
    // which pieces fall next.
    ps->useAutoRandomSeed = false;
    // Unsigned arithmetic wraps at 32 bits instead of overflowing, and because the multiplier is
    // odd, different instance ids give different seeds.
    ps->randomSeed = static_cast<uint32_t>(ps->GetInstanceID()) * 2654435761u + 1u;
    ps->loop = false;
    // A delay of 0.2 gives 0.25. The lower bound matters for a negative delay, which would
    // otherwise make the duration zero or less.
    ps->duration = std::max(0.05f, l.delay + 0.05f);
    ps->startDelay = l.delay;
    ps->startLifetime = engine::MinMaxCurve(l.lifetime.first, l.lifetime.second);
    ps->startSpeed = engine::MinMaxCurve(l.speed.first, l.speed.second);
    ps->startSize = engine::MinMaxCurve(l.size.first, l.size.second);
    ps->startRotation = engine::MinMaxCurve(0.f, 360.f);
    ps->startColor = engine::MinMaxGradient(l.color);
    ps->gravityModifier = l.gravity;
    // No steady stream: everything comes from the one burst set on the next line.
    ps->rateOverTime = 0.f;
    ps->bursts = {engine::ParticleBurst{0.f, l.burst}};
    ps->shapeType = engine::ParticleSystemShapeType::Circle;
    ps->shapeRadius = l.radius;
    ps->colorOverLifetimeEnabled = true;
    // Both ends are white and differ in alpha alone, so this curve fades the particles without
    // shifting their hue.
    ps->colorOverLifetimeStart = engine::Color::white();
    ps->colorOverLifetimeEnd = engine::Color(1.f, 1.f, 1.f, 0.f);
    ps->sizeOverLifetimeEnabled = true;
    ps->sizeOverLifetimeStart = 1.f;
    ps->sizeOverLifetimeEnd = 0.3f;
    ps->sprite = l.sprite;
    ps->sortingLayerName = l.layer;
    ps->sortingOrder = l.order;
}

// The pictures and particles of a look under go; the tinted ones gather under a "Tinted" child
// whose ColorChange the skin or colour of the effect recolours.
void Build(engine::GameObject* go, const Look& look) {
    engine::GameObject* tinted = nullptr;
    // Creates the Tinted child at the first tinted layer and hands out the same one afterwards. A
    // look without tinted layers therefore gets no ColorChange, and one with several still has a
    // single component over them all.
    auto holder = [&](bool tint) {
        if (!tint) return go;
        if (!tinted) {
            tinted = engine::GameObject::Create("Tinted", go->transform);
            tinted->AddComponent<ColorChange>();
        }
        return tinted;
    };
    for (const SpriteLayer& l : look.sprites)
        for (int i = 0; i < l.copies; ++i) AddSprite(holder(l.tint), l, i);
    for (const ParticleLayer& l : look.particles) {
        engine::GameObject* child = engine::GameObject::Create("particles", holder(l.tint)->transform);
        SetupParticles(child->AddComponent<engine::ParticleSystem>(), l);
    }
}

// --- cracks ---

struct CrackLook {
    // Length of the "death" clip, independent of the layers' own times. The default sprite time of
    // 0.4 ends inside it, but a layer whose delay plus time is longer is still running when the
    // clip is over.
    float death = 0.5f;
    Look look;
};

// The death time and the layer lists stand side by side in the same object, so v is read twice. A
// negative time becomes 0.
CrackLook ReadCrack(const json& v) {
    CrackLook c;
    c.death = std::max(0.f, engine::JsonNumber(v, "death", c.death));
    c.look = ReadLook(v);
    return c;
}

// The clips of a crack, made once for its template: every crack of a kind shares them.
std::shared_ptr<const engine::SkeletonData> CrackSkeleton(const std::string& name, const CrackLook& crack) {
    auto data = std::make_shared<engine::SkeletonData>();
    data->name = name;
    data->AddAnimation("death", crack.death);
    return data;
}

// Kind is the component that goes with the crack; it needs an anim member that takes a
// SkeletonAnimation pointer. The skeleton is passed in ready-made, while the pictures and
// particles are built anew at each call.
template <class Kind>
engine::GameObject* MakeCrack(const std::string& name, const CrackLook& crack,
                              const std::shared_ptr<const engine::SkeletonData>& skeleton) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* anim = go->AddComponent<engine::SkeletonAnimation>();
    anim->skeletonData = skeleton;
    Build(go, crack.look);
    go->AddComponent<Kind>()->anim = anim;
    return go;
}

// --- particle effects ---

// The first particle layer is the system that times the effect; the rest hang below. Split once
// for the template, not at every effect made.
struct EffectLook {
    // Empty when the look has no particle layers. MakeParticleEffect then adds no system to the
    // root and leaves fx->ps as the component set it.
    std::optional<ParticleLayer> first;
    Look rest;
};

EffectLook SplitEffect(const Look& look) {
    // Starts from a full copy and takes the front layer out of it: of three particle layers one
    // goes to first and two stay in rest, next to all the sprites.
    EffectLook e{std::nullopt, look};
    if (!e.rest.particles.empty()) {
        e.first = e.rest.particles.front();
        e.rest.particles.erase(e.rest.particles.begin());
    }
    return e;
}

// The root carries both the component and its timing system. The sorting layer and order are
// copied from that same first layer, so the two agree.
engine::GameObject* MakeParticleEffect(const std::string& name, const EffectLook& look) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* fx = go->AddComponent<ParticleEffect>();
    if (look.first) {
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        SetupParticles(ps, *look.first);
        fx->ps = ps;
        fx->sortingLayer = look.first->layer;
        fx->sortingOrder = look.first->order;
    }
    Build(go, look.rest);
    return go;
}

// --- flyers and the rest ---

struct FlyerLook {
    Look look;
    std::string sprite;
    float size = 0.6f;
    std::string layer = "UI";
    int order = 20;
};

// sprite is the fallback picture, since it differs from one kind to the next; the other fallbacks
// come from the struct. A caller that wants another default layer has to change it afterwards, as
// AddEffectTemplates does for bombs and clouds.
FlyerLook ReadFlyer(const json& v, const std::string& sprite) {
    FlyerLook f;
    f.look = ReadLook(v);
    f.sprite = engine::JsonText(v, "sprite", sprite);
    f.size = engine::JsonNumber(v, "size", f.size);
    f.layer = engine::JsonText(v, "layer", f.layer);
    f.order = static_cast<int>(engine::JsonNumber(v, "order", static_cast<float>(f.order)));
    return f;
}

// Size scales x and y alike and leaves z at 1. The name is worth care, because the booster items
// are told apart by it.
engine::SpriteRenderer* Picture(engine::GameObject* parent, const std::string& name,
                                const std::string& sprite, float size, const std::string& layer, int order) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform);
    go->transform->localScale = Vector3(size, size, 1.f);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return r;
}

engine::GameObject* MakeCoin(const FlyerLook& f) {
    engine::GameObject* go = engine::GameObject::Create("CoinBubble");
    engine::SpriteRenderer* img = Picture(go, "img", f.sprite, f.size, f.layer, f.order);
    Build(go, f.look);
    auto* coin = go->AddComponent<CoinBubble>();
    coin->img = img;
    return go;
}

struct BoosterLook {
    FlyerLook flyer;
    std::string hale = "glow";
    float haleSize = 1.4f;
    std::vector<std::pair<std::string, std::string>> items;  // id, sprite
};

engine::GameObject* MakeBoosterBubble(const BoosterLook& b) {
    engine::GameObject* go = engine::GameObject::Create("BoosterBubble");
    const FlyerLook& f = b.flyer;
    // One order below the items, so the glow lies behind them: with the default order of 20 it is
    // drawn at 19.
    engine::SpriteRenderer* hale = Picture(go, "hale", b.hale, b.haleSize, f.layer, f.order - 1);
    hale->color = engine::Color(1.f, 0.9f, 0.45f, 0.9f);
    // A full turn at constant speed ends at the angle it began from, so the repeats join without a
    // visible jump.
    engine::Tween::LocalRotate(hale->transform(), Vector3(0.f, 0.f, 360.f), 4.f)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1)
        .SetTarget(hale->gameObject);
    engine::GameObject* items = engine::GameObject::Create("items", go->transform);
    // Each id gets its own picture at the same spot. From here on the ids survive only as the
    // names of these children.
    for (const auto& [id, sprite] : b.items) Picture(items, id, sprite, f.size, f.layer, f.order);
    Build(go, f.look);
    auto* bubble = go->AddComponent<BoosterBubble>();
    bubble->hale = hale->gameObject;
    bubble->items = items->transform;
    return go;
}

engine::GameObject* MakeFieldBomb(const FlyerLook& f) {
    engine::GameObject* go = engine::GameObject::Create("FieldBombs");
    engine::SpriteRenderer* img = Picture(go, "img", f.sprite, f.size, f.layer, f.order);
    // The shake works on the picture, so the scale of the root is left untouched.
    engine::Tween::ShakeScale(img->transform(), 10.f, 0.08f, 6).SetTarget(img->gameObject);
    Build(go, f.look);
    go->AddComponent<FieldBombs>();
    return go;
}

struct CloudLook {
    FlyerLook flyer;
    float force = 6.f;
    float radius = 0.25f;
};

engine::GameObject* MakeCloud(const CloudLook& c) {
    engine::GameObject* go = engine::GameObject::Create("Cloud");
    Picture(go, "img", c.flyer.sprite, c.flyer.size, c.flyer.layer, c.flyer.order);
    auto* cloud = go->AddComponent<Cloud>();
    cloud->force = c.force;
    cloud->radius = c.radius;
    return go;
}

// When no object can be read, an empty one stands in, and the code below runs unchanged with each
// section empty.
json ReadFile(const std::string& path) {
    return ReadSceneObject(path, "effects", "effects show plain").value_or(json::object());
}

const json& Section(const json& doc, const char* key) {
    // Static because a reference is returned: an empty object made on the spot would be gone
    // before the caller could read it. Otherwise the reference points into doc, which must
    // therefore outlive it.
    static const json empty = json::object();
    return doc.contains(key) && doc[key].is_object() ? doc[key] : empty;
}

}  // namespace

void AddEffectTemplates(TemplateList& list, const std::string& sceneDir, engine::GameObject* root) {
    const json doc = ReadFile(sceneDir + "/effects.json");

    const json& cracks = Section(doc, "cracks");
    // These two kinds share one component type. "Cracking" needs another, and as that type is a
    // template argument fixed at compile time, it cannot be picked from the name inside this loop.
    for (const char* n : {"CrackingOY", "CrackingRGBV"}) {
        const std::string name = n;
        // Only a warning: the name is registered all the same, so whoever asks for it gets an
        // object with no layers and the default death time of 0.5.
        if (!cracks.contains(name)) engine::Log::Warning("effects: no look for '{}'; it shows nothing", name);
        const CrackLook look = ReadCrack(cracks.contains(name) ? cracks[name] : json::object());
        // Name and look are copied into the lambda, which can run when the locals of this loop are
        // long gone.
        AddTemplate(
            list, name,
            [name, look, skeleton = CrackSkeleton(name, look)] {
                return MakeCrack<CrackingFruit>(name, look, skeleton);
            },
            "effect");
    }
    {
        const std::string name = "Cracking";
        if (!cracks.contains(name)) engine::Log::Warning("effects: no look for '{}'; it shows nothing", name);
        const CrackLook look = ReadCrack(cracks.contains(name) ? cracks[name] : json::object());
        AddTemplate(
            list, name,
            [name, look, skeleton = CrackSkeleton(name, look)] {
                return MakeCrack<CrashBubble>(name, look, skeleton);
            },
            "effect");
    }

    const json& particles = Section(doc, "particles");
    for (const char* n : {"fx_flash_04_gold", "PuzzleEffect"}) {
        const std::string name = n;
        if (!particles.contains(name))
            engine::Log::Warning("effects: no look for '{}'; it shows nothing", name);
        const EffectLook look =
            SplitEffect(ReadLook(particles.contains(name) ? particles[name] : json::object()));
        AddTemplate(
            list, name, [name, look] { return MakeParticleEffect(name, look); }, "effect");
    }

    // Unlike the cracks and particles, a missing section is not logged here, since the fallback
    // sprite name still gives the coin a picture.
    const FlyerLook coin = ReadFlyer(Section(doc, "CoinBubble"), "coin");
    AddTemplate(
        list, "CoinBubble", [coin] { return MakeCoin(coin); }, "effect");

    BoosterLook booster;
    {
        const json& b = Section(doc, "BoosterBubble");
        booster.flyer = ReadFlyer(b, "");
        booster.hale = engine::JsonText(b, "hale", booster.hale);
        booster.haleSize = engine::JsonNumber(b, "haleSize", booster.haleSize);
        // An id whose value is not text is skipped without a log. The rest come in the order of
        // their ids, because the JSON library keeps object keys sorted.
        if (b.contains("items") && b["items"].is_object())
            for (const auto& [id, sprite] : b["items"].items())
                if (sprite.is_string()) booster.items.emplace_back(id, sprite.get<std::string>());
    }
    AddTemplate(
        list, "BoosterBubble", [booster] { return MakeBoosterBubble(booster); }, "effect");

    FlyerLook bomb = ReadFlyer(Section(doc, "FieldBombs"), "field_bomb");
    // Asks whether the key is there, not what was read: after ReadFlyer a "UI" written in the file
    // looks just like the struct's default, and the written one must stand.
    if (!Section(doc, "FieldBombs").contains("layer")) bomb.layer = "Foreground";
    AddTemplate(
        list, "FieldBombs", [bomb] { return MakeFieldBomb(bomb); }, "effect");

    CloudLook cloud;
    {
        const json& c = Section(doc, "Cloud");
        cloud.flyer = ReadFlyer(c, "cloud");
        // Same rule as for the bombs: the default changes only when the file names no layer.
        if (!c.contains("layer")) cloud.flyer.layer = "Background";
        cloud.force = engine::JsonNumber(c, "force", cloud.force);
        cloud.radius = engine::JsonNumber(c, "radius", cloud.radius);
    }
    AddTemplate(
        list, "Cloud", [cloud] { return MakeCloud(cloud); }, "decoration");

    // The anchors are live objects, not templates, so they need a place in the scene; without a
    // root only the templates are registered.
    if (root) {
        const json& ui = Section(doc, "UIEffects");
        engine::GameObject* go = engine::GameObject::Create("UIEffects", root->transform);
        engine::GameObject* coins = engine::GameObject::Create("targetCoins", go->transform);
        coins->transform->SetPosition(Point(ui, "coins", Vector3(-3.f, 7.f, 0.f)));
        engine::GameObject* boosters = engine::GameObject::Create("targetBoosters", go->transform);
        boosters->transform->SetPosition(Point(ui, "boosters", Vector3(0.f, -7.f, 0.f)));
        auto* fx = go->AddComponent<UIEffects>();
        fx->targetCoins = coins->transform;
        fx->targetBoosters = boosters->transform;
        // Comes last, so that both targets are set by the time the component is published.
        fx->Publish();
    }
}

}  // namespace Korvane::scene
