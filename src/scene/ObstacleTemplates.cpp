/*
 * Turns the obstacle data into factories for the things that stand on, lie under or fall through
 * the board. ObstacleLooks reads one look per name, and AddObstacleTemplates registers a template
 * for each known kind with its own copy of that look. Running a template builds the object, its
 * picture child, its clips and the component of its kind. Most kinds share MakeKind and differ
 * only in the fields their fill function sets; the crate, candle, biscuit and effects have
 * builders of their own. The same call connects the session's weed and glass hooks to the static
 * state of those two classes.
 */
#include "scene/SceneFile.h"
#include "scene/ObstacleTemplates.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "pieces/Bag.h"
#include "pieces/Biscuit.h"
#include "pieces/Block.h"
#include "pieces/Candle.h"
#include "pieces/Chocolate.h"
#include "pieces/Glass.h"
#include "pieces/Jam.h"
#include "pieces/KeyBox.h"
#include "pieces/ObstacleMotion.h"
#include "pieces/Thorn.h"
#include "pieces/Weed.h"
#include "session/SessionHooks.h"

namespace Korvane::scene {

namespace {

using nlohmann::json;

// A single number stands for both values: 0.5 gives a = b = 0.5, while [0.3, 0.6] gives 0.3 and
// 0.6. Anything else returns false with both outputs untouched, so the caller's defaults survive.
bool ReadPair(const json& v, float& a, float& b) {
    if (v.is_number()) {
        a = b = v.get<float>();
        return true;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        a = v[0].get<float>();
        b = v[1].get<float>();
        return true;
    }
    return false;
}

// Reads the entry's keys that are present; a key of the wrong kind is logged and left at its default.
class EntryReader {
  public:
    EntryReader(const std::string& name, const json& v) : name(name), v(v) {}

    void Text(const char* key, std::string& out) {
        if (!v.contains(key)) return;
        if (v[key].is_string())
            out = v[key].get<std::string>();
        else
            Bad(key);
    }
    void Number(const char* key, float& out) {
        if (!v.contains(key)) return;
        if (v[key].is_number())
            out = v[key].get<float>();
        else
            Bad(key);
    }
    void Integer(const char* key, int& out) {
        if (!v.contains(key)) return;
        // Only whole numbers written as such pass: 2 is read, 2.0 is logged, because the JSON
        // library keeps it as a floating-point value.
        if (v[key].is_number_integer())
            out = v[key].get<int>();
        else
            Bad(key);
    }
    void Flag(const char* key, bool& out) {
        if (!v.contains(key)) return;
        if (v[key].is_boolean())
            out = v[key].get<bool>();
        else
            Bad(key);
    }
    void Point(const char* key, float& x, float& y) {
        if (!v.contains(key)) return;
        if (!ReadPair(v[key], x, y) || !v[key].is_array()) Bad(key);
    }
    // For ranges, where one number is a fair short form: "speed": 3 makes every particle leave at
    // 3. The order of the two ends is not checked.
    void Pair(const char* key, float& lo, float& hi) {
        if (v.contains(key) && !ReadPair(v[key], lo, hi)) Bad(key);
    }
    void Bad(const char* key) {
        engine::Log::Warning("obstacles: '{}' of '{}' does not read; its default is kept", key, name);
    }

  private:
    const std::string& name;
    const json& v;
};

// Starts from the default look and changes only what the entry names, so a partly filled or
// damaged burst still yields a complete one.
BurstLook ReadBurst(const std::string& name, const json& v) {
    BurstLook b;
    if (!v.is_object()) {
        engine::Log::Warning("obstacles: 'burst' of '{}' is not an object; no burst", name);
        return b;
    }
    EntryReader r(name, v);
    r.Text("sprite", b.sprite);
    r.Integer("count", b.count);
    r.Pair("life", b.lifeMin, b.lifeMax);
    r.Pair("speed", b.speedMin, b.speedMax);
    r.Pair("size", b.sizeMin, b.sizeMax);
    r.Number("gravity", b.gravity);
    r.Number("radius", b.radius);
    if (v.contains("colors")) {
        const json& c = v["colors"];
        std::optional<engine::Color> lo, hi;
        if (c.is_array() && c.size() == 2 && c[0].is_string() && c[1].is_string()) {
            lo = engine::Color::FromHex(c[0].get<std::string>());
            hi = engine::Color::FromHex(c[1].get<std::string>());
        }
        // The two colours are the ends of one range, so they are taken together: if either does
        // not parse, both defaults stay.
        if (lo && hi) {
            b.colorMin = *lo;
            b.colorMax = *hi;
        } else {
            r.Bad("colors");
        }
    }
    return b;
}

// --- building ---

struct Built {
    // The pieces a builder has made so far. MakeKind passes them to the fill function, which
    // copies the pointers its component needs; a member stays null until AddPicture or Animate has
    // provided it.
    engine::GameObject* go = nullptr;
    engine::SpriteRenderer* picture = nullptr;
    engine::SkeletonAnimation* anim = nullptr;
    ObstacleMotion* motion = nullptr;
};

// The picture is a child, not part of the object itself, so a clip can move, turn or scale it
// while the object keeps its place. Offset and scale from the data apply to that child only.
engine::SpriteRenderer* AddPicture(engine::GameObject* parent, const std::string& childName,
                                   const std::string& sprite, const std::string& layer, int order,
                                   float scale, float x, float y) {
    engine::GameObject* child = engine::GameObject::Create(childName, parent->transform);
    child->transform->localScale = engine::Vector3(scale);
    child->transform->localPosition = {x, y, 0.f};
    auto* r = child->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return r;
}

// Holds nothing but clip names and lengths, enough for the animation component to time them. What
// is seen during a clip comes from ObstacleMotion, which gets the second half of the same entry.
std::shared_ptr<engine::SkeletonData> SkeletonOf(const std::string& name, const ObstacleLook& look) {
    auto data = std::make_shared<engine::SkeletonData>();
    data->name = name;
    for (const auto& [clip, timing] : look.animations) data->AddAnimation(clip, timing.first);
    return data;
}

// Puts the timer and the motion on the object and points the motion at one picture. A clip given
// as [0.5, "name"] becomes an animation of length 0.5 and a motion kind looked up by that name.
// With moved null the clips still run their length, but move nothing.
void Animate(Built& b, const std::string& name, const ObstacleLook& look, engine::SpriteRenderer* moved) {
    b.anim = b.go->AddComponent<engine::SkeletonAnimation>();
    b.anim->skeletonData = SkeletonOf(name, look);
    b.motion = b.go->AddComponent<ObstacleMotion>();
    b.motion->anim = b.anim;
    b.motion->centred = look.centred;
    if (moved) {
        b.motion->picture = moved->transform();
        b.motion->renderers.emplace_back(moved);
    }
    for (const auto& [clip, timing] : look.animations)
        b.motion->motions[clip] = ObstacleMotion::KindFromName(timing.second);
}

// An object named after the template with its picture as the child "Picture", its clips and the
// motion that shows them.
Built MakeObstacle(const std::string& name, const ObstacleLook& look) {
    Built b;
    b.go = engine::GameObject::Create(name);
    b.picture = AddPicture(b.go, "Picture", look.sprite, look.layer, look.order, look.scale, look.x, look.y);
    Animate(b, name, look, b.picture);
    return b;
}

// A single puff: no steady rate, just look.count particles at time 0, and no loop. The system
// lasts as long as the longest-lived particle. playOnAwake separates an effect that goes off when
// it is made from one that waits for its owner to start it.
engine::ParticleSystem* AddBurst(engine::GameObject* go, const BurstLook& look, const std::string& layer,
                                 int order, bool playOnAwake) {
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->loop = false;
    p->playOnAwake = playOnAwake;
    p->duration = look.lifeMax;
    p->rateOverTime = 0.f;
    p->bursts = {{0.f, look.count}};
    p->startLifetime = {look.lifeMin, look.lifeMax};
    p->startSpeed = {look.speedMin, look.speedMax};
    p->startSize = {look.sizeMin, look.sizeMax};
    p->startRotation = {0.f, 360.f};
    p->startColor = {look.colorMin, look.colorMax};
    p->gravityModifier = look.gravity;
    // Particles in flight stay in the world and do not follow the object if it moves.
    p->simulationSpace = engine::ParticleSystemSimulationSpace::World;
    p->shapeType = engine::ParticleSystemShapeType::Circle;
    p->shapeRadius = look.radius;
    p->colorOverLifetimeEnabled = true;
    p->colorOverLifetimeStart = engine::Color::white();
    // The colour over life runs from opaque to clear white, so it fades the start colour without
    // changing its hue. Size shrinks at the same time: a particle of size 0.5 ends at 0.2.
    p->colorOverLifetimeEnd = engine::Color(1.f, 1.f, 1.f, 0.f);
    p->sizeOverLifetimeEnabled = true;
    p->sizeOverLifetimeStart = 1.f;
    p->sizeOverLifetimeEnd = 0.4f;
    p->sprite = look.sprite;
    p->sortingLayerName = layer;
    p->sortingOrder = order;
    return p;
}

// Two objects in one: the standing crate, with a sprite for each level, and a child that plays the
// crush over it. Only the child has clips, so the crate's own picture does not move with them.
engine::GameObject* MakeCrate(const ObstacleLook& look) {
    engine::GameObject* go = engine::GameObject::Create("Block");
    auto* block = go->AddComponent<Block>();
    // A crate with levels starts on the first of them; the plain sprite is used only when the list
    // is empty.
    const std::string first = look.levels.empty() ? look.sprite : look.levels.front();
    block->sprite = AddPicture(go, "Picture", first, look.layer, look.order, look.scale, look.x, look.y);
    block->sprs = look.levels;

    // The crush clip plays on a child of its own, over the crate.
    engine::GameObject* child = engine::GameObject::Create("Object", go->transform);
    // The crush is assembled by hand because its object is a child of the crate, while
    // MakeObstacle would create one without a parent. Animate then adds its components to the
    // child.
    Built crush{child, nullptr, nullptr, nullptr};
    crush.picture =
        AddPicture(child, "Picture", first, look.layer, look.order + 1, look.scale, look.x, look.y);
    Animate(crush, "Block", look, crush.picture);
    auto* object = child->AddComponent<BlockOject>();
    object->anim = crush.anim;
    object->picture = crush.picture;
    // Drawing order climbs by one for each part: with an order of 5 the crate is at 5, the crush
    // picture at 6 and the splinters at 7. Without particles the splinters stay unset.
    if (look.burst.count > 0)
        object->splinters = AddBurst(child, look.burst, look.layer, look.order + 2, false);
    block->Object = object;
    return go;
}

// Builds the common obstacle, adds the component of the given kind and lets fill connect the two.
// Fill exists because the kinds name their fields differently: the picture goes to animmeshren in
// one, meshrend in another and spr in a third.
template <class Kind, class Fill>
engine::GameObject* MakeKind(const std::string& name, const ObstacleLook& look, Fill fill) {
    Built b = MakeObstacle(name, look);
    Kind* kind = b.go->AddComponent<Kind>();
    fill(kind, b);
    return b.go;
}

engine::GameObject* MakeCandle(const ObstacleLook& look) {
    engine::GameObject* go = engine::GameObject::Create("Candle");
    Built b{go, nullptr, nullptr, nullptr};
    b.picture = AddPicture(go, "Picture", look.sprite, look.layer, look.order, look.scale, look.x, look.y);
    // The clips show on the flame; the candle itself stands still.
    engine::SpriteRenderer* flame = nullptr;
    // The flame is optional. Without a "fire" part the candle is built all the same, with clips
    // that move nothing and candleFire left unset.
    if (const auto it = look.parts.find("fire"); it != look.parts.end()) {
        const PartLook& f = it->second;
        flame = AddPicture(go, "Fire", f.sprite, look.layer, look.order + 1, f.scale, f.x, f.y);
    }
    Animate(b, "Candle", look, flame);
    auto* candle = go->AddComponent<Candle>();
    candle->sprite = b.picture;
    candle->anim = b.anim;
    if (flame) {
        candle->candleFire = flame->gameObject;
        // The candle starts unlit. The flame is hidden only after Animate has connected it, and
        // the Candle keeps the object so that it can be shown later.
        flame->gameObject->SetActive(false);
    }
    return go;
}

// Uses the level list and not the plain sprite: an entry without levels gives a biscuit with no
// pictures. With an order of 2 and three levels, the layers are drawn at 2, 3 and 4, and sprs
// keeps them in the same order.
engine::GameObject* MakeBiscuit(const ObstacleLook& look) {
    engine::GameObject* go = engine::GameObject::Create("Biscuit");
    auto* biscuit = go->AddComponent<Biscuit>();
    // Bottom layer first, each drawn over the one below.
    for (size_t i = 0; i < look.levels.size(); ++i)
        biscuit->sprs.emplace_back(AddPicture(go, "Layer" + std::to_string(i), look.levels[i], look.layer,
                                              look.order + static_cast<int>(i), look.scale, look.x, look.y));
    return go;
}

// An effect without particles is still a valid, empty object, so code that asks for the template
// gets something back even when the data is missing.
engine::GameObject* MakeEffect(const std::string& name, const ObstacleLook& look) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (look.burst.count > 0) AddBurst(go, look.burst, look.layer, look.order, true);
    return go;
}

// Gives the session access to weeds and glass through functions, without the session naming the
// classes. lastCrush and seed return references, so the session can write the static counters as
// well as read them; the int& in each lambda is needed, as a plain return would hand out a copy.
void InstallHazards() {
    SessionHooks::weeds.count = [] { return static_cast<int>(Weed::all.size()); };
    SessionHooks::weeds.lastCrush = []() -> int& { return Weed::lastWeedCrush; };
    SessionHooks::weeds.seed = []() -> int& { return Weed::seed; };
    SessionHooks::weeds.grow = [] { Weed::Grow(); };
    SessionHooks::glass.count = [] { return static_cast<int>(Glass::all.size()); };
    SessionHooks::glass.lastCrush = []() -> int& { return Glass::lastJamCCrush; };
    SessionHooks::glass.seed = []() -> int& { return Glass::seed; };
    SessionHooks::glass.grow = [] { Glass::Grow(); };
}

}  // namespace

// True means the document was read, not that all of it was good: damaged entries are logged and
// skipped inside. On false the looks are unchanged.
bool ObstacleLooks::LoadFromFile(const std::string& path) {
    const auto doc = ReadSceneObject(path, "obstacles", "obstacles look plain");
    if (!doc) return false;
    LoadFromJson(*doc);
    return true;
}

// May be called more than once. An entry is built from defaults and then replaces the earlier one
// of that name as a whole, so keys from the earlier document do not shine through.
void ObstacleLooks::LoadFromJson(const json& doc) {
    if (!doc.is_object()) return;
    for (const auto& [name, v] : doc.items()) {
        if (!v.is_object()) {
            engine::Log::Warning("obstacles: entry '{}' is not an object; skipped", name);
            continue;
        }
        ObstacleLook look;
        EntryReader r(name, v);
        r.Text("sprite", look.sprite);
        r.Text("layer", look.layer);
        r.Integer("order", look.order);
        r.Number("scale", look.scale);
        r.Point("offset", look.x, look.y);
        r.Flag("centred", look.centred);
        if (v.contains("levels")) {
            const json& l = v["levels"];
            bool ok = l.is_array();
            for (const auto& s : l)
                if (s.is_string())
                    look.levels.push_back(s.get<std::string>());
                else
                    ok = false;
            if (!ok) r.Bad("levels");
        }
        if (v.contains("animations")) {
            if (!v["animations"].is_object()) r.Bad("animations");
            for (const auto& [clip, a] : v["animations"].items()) {
                // Both halves must fit and the length may not be negative: [0.4, "name"] is taken,
                // [-1, "name"] and ["name", 0.4] are skipped. Only that clip is lost, the others
                // stay.
                if (a.is_array() && a.size() == 2 && a[0].is_number() && a[0].get<float>() >= 0.f &&
                    a[1].is_string())
                    look.animations[clip] = {a[0].get<float>(), a[1].get<std::string>()};
                else
                    engine::Log::Warning("obstacles: clip '{}' of '{}' is not [length, motion]; skipped",
                                         clip, name);
            }
        }
        if (v.contains("parts")) {
            if (!v["parts"].is_object()) r.Bad("parts");
            for (const auto& [part, p] : v["parts"].items()) {
                if (!p.is_object()) {
                    engine::Log::Warning("obstacles: part '{}' of '{}' is not an object; skipped", part,
                                         name);
                    continue;
                }
                PartLook pl;
                EntryReader pr(name + "." + part, p);
                pr.Text("sprite", pl.sprite);
                pr.Number("scale", pl.scale);
                pr.Point("offset", pl.x, pl.y);
                // Parts are stored under the name the data gives them. The candle's builder asks
                // for "fire"; a part under another name is kept, but none of the builders here use
                // it.
                look.parts[part] = pl;
            }
        }
        if (v.contains("burst")) look.burst = ReadBurst(name, v["burst"]);
        looks[name] = std::move(look);
    }
}

// An unknown name gives the plain look and no log line, so a builder always has something to work
// with. The reference points into this object and must not outlive it; the templates therefore
// store copies.
const ObstacleLook& ObstacleLooks::Get(const std::string& name) const {
    const auto it = looks.find(name);
    return it == looks.end() ? plain : it->second;
}

// The looks live only during this call, which works because each template takes its own copy. If
// the file cannot be read, the templates are registered all the same, with the plain look.
void AddObstacleTemplates(TemplateList& list, const std::string& sceneDir) {
    ObstacleLooks looks;
    looks.LoadFromFile(sceneDir + "/obstacles.json");
    AddObstacleTemplates(list, looks);
}

namespace {

// What stands on a cell and stops pieces.
void AddBlockTemplates(TemplateList& list, const ObstacleLooks& looks) {
    // Returns by value, and each lambda below keeps the result as l. Capturing looks itself would
    // leave the templates with a dangling reference once the caller's object is gone.
    auto look = [&](const char* name) { return looks.Get(name); };
    AddTemplate(
        list, "Block", [l = look("Block")] { return MakeCrate(l); }, "block");
    AddTemplate(
        list, "Weed",
        [l = look("Weed")] {
            return MakeKind<Weed>("Weed", l, [](Weed* w, Built& b) {
                w->anim = b.anim;
                w->animmeshren = b.picture;
            });
        },
        "block");
    AddTemplate(
        list, "Chocolate",
        [l = look("Chocolate")] {
            return MakeKind<Chocolate>("Chocolate", l, [](Chocolate* c, Built& b) {
                c->anim = b.anim;
                c->meshrend = b.picture;
            });
        },
        "block");
    // The bag connects only its picture. MakeKind still adds the clips and the motion, but Bag
    // gets no pointer to them.
    AddTemplate(
        list, "Bag",
        [l = look("Bag")] { return MakeKind<Bag>("Bag", l, [](Bag* g, Built& b) { g->spr = b.picture; }); },
        "block");
    AddTemplate(
        list, "KeyBox",
        [l = look("KeyBox")] {
            return MakeKind<KeyBox>("KeyBox", l, [](KeyBox* k, Built& b) {
                k->anim = b.anim;
                k->meshrend = b.picture;
            });
        },
        "block");
    AddTemplate(
        list, "Candle", [l = look("Candle")] { return MakeCandle(l); }, "block");
    AddTemplate(
        list, "Thorn",
        [l = look("Thorn")] {
            return MakeKind<Thorn>("Thorn", l, [](Thorn* t, Built& b) {
                t->anim = b.anim;
                t->animmeshren = b.picture;
            });
        },
        "block");
}

// What lies under the pieces.
void AddLayerTemplates(TemplateList& list, const ObstacleLooks& looks) {
    auto look = [&](const char* name) { return looks.Get(name); };
    AddTemplate(
        list, "Biscuit", [l = look("Biscuit")] { return MakeBiscuit(l); }, "layer");
    AddTemplate(
        list, "Glass",
        [l = look("Glass")] {
            return MakeKind<Glass>("Glass", l, [](Glass* g, Built& b) {
                g->anim = b.anim;
                g->animmeshren = b.picture;
            });
        },
        "layer");
    // Both jams are the same component, told apart by type. That one text is the template's name,
    // the key of its look, the object's name and the value in Jam::type, so the four have to stay
    // equal.
    for (const char* kind : {"Jam A", "Jam B"}) {
        // A string of its own, captured by value in both lambdas, because the templates run long
        // after this loop has ended.
        const std::string type = kind;
        AddTemplate(
            list, type,
            [type, l = look(kind)] {
                return MakeKind<Jam>(type, l, [type](Jam* j, Built& b) {
                    j->type = type;
                    j->anim = b.anim;
                    j->meshrend = b.picture;
                });
            },
            "layer");
    }
}

void AddPieceAndEffectTemplates(TemplateList& list, const ObstacleLooks& looks) {
    auto look = [&](const char* name) { return looks.Get(name); };
    // Has no component of its own kind: the object is just a picture with clips and motion.
    AddTemplate(
        list, "Lollipop", [l = look("Lollipop")] { return MakeObstacle("Lollipop", l).go; }, "piece");
    // The name serves as the look's key, the template's name and the object's name. A further
    // effect needs only its name in this list and an entry in the data.
    for (const char* fx : {"fx_blocker_ice"}) {
        const std::string name = fx;
        AddTemplate(
            list, name, [name, l = look(fx)] { return MakeEffect(name, l); }, "effect");
    }
}

}  // namespace

// Connects the hooks as well as adding templates, so the session's weed and glass calls depend on
// this having run. The hooks are global: a second call assigns the same functions again, while the
// list gets the templates added once more.
void AddObstacleTemplates(TemplateList& list, const ObstacleLooks& looks) {
    InstallHazards();
    AddBlockTemplates(list, looks);
    AddLayerTemplates(list, looks);
    AddPieceAndEffectTemplates(list, looks);
}

}  // namespace Korvane::scene
