/*
 * Registers named builder functions for board cells, decorations, the score bubble and pieces, and
 * holds the shared steps those builders run. Registration copies the look out of TemplateLooks
 * into the builder, and objects come into being when a builder is called. Both decorations and
 * pieces go through MakeDecoration, which sets scale, sprite and children; MakePiece then adds the
 * Chip and its kind on top. Names must match between the look data and the registration, since the
 * same base name serves for both.
 */
#include "scene/Templates.h"

#include "board/Chip.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "board/SlotTeleport.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "pieces/BunnyChip.h"
#include "pieces/SimpleChip.h"
#include "pieces/StoneChip.h"
#include "pieces/SugarChip.h"

namespace Korvane::scene {

namespace {

// Returns null for an empty name, so an object without a picture carries no renderer and the
// caller has to test the result.
engine::SpriteRenderer* AddSprite(engine::GameObject* go, const std::string& sprite) {
    if (sprite.empty()) return nullptr;
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    return r;
}

void AddChildren(engine::GameObject* go, const TemplateLook& look) {
    for (const auto& [child, sprite] : look.children) {
        engine::GameObject* c = engine::GameObject::Create(child, go->transform);
        AddSprite(c, sprite);
    }
}

// Coloured kinds get one template per colour, named base + colour name.
template <class AddLogic>
void AddPieceKind(TemplateList& list, const TemplateLooks& looks, const std::string& base,
                  AddLogic addLogic) {
    // A base name missing from the data gives the plain look, which is not coloured, so the kind
    // is then registered once under its bare name.
    const TemplateLook& look = looks.Get(base);
    if (look.colored) {
        for (int id = 0; id < static_cast<int>(Chip::chipTypes.size()); ++id) {
            const std::string name = base + Chip::chipTypes[id];
            // The look is captured by value, so the builder does not depend on the TemplateLooks
            // object still being there when it runs. The index in chipTypes becomes the piece's id
            // as well as choosing the name's ending.
            AddTemplate(
                list, name, [name, look, id, addLogic] { return MakePiece(name, look, id, addLogic); },
                "piece");
        }
    } else {
        AddTemplate(
            list, base, [base, look, addLogic] { return MakePiece(base, look, look.id, addLogic); }, "piece");
    }
}

}  // namespace

void AddTemplate(TemplateList& list, std::string name, ContentAssistant::Builder build,
                 std::string category) {
    // A later registration of a name replaces the earlier one (real kinds replace stand-ins).
    for (auto& entry : list)
        if (entry.item.name == name) {
            // The entry is changed in place, so it keeps its position in the list and a name added
            // through here stays unique.
            entry.item.build = std::move(build);
            entry.category = std::move(category);
            return;
        }
    ContentAssistant::ContentAssistantItem item;
    item.item.name = std::move(name);
    item.item.build = std::move(build);
    item.category = std::move(category);
    list.push_back(std::move(item));
}

// The default colorId of -1 removes a "{color}" placeholder from the sprite name. The order counts
// only together with a layer: a look that gives an order but no layer leaves the renderer's own
// sorting untouched.
engine::GameObject* MakeDecoration(const std::string& name, const TemplateLook& look, int colorId) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (!go) return nullptr;
    go->transform->localScale = engine::Vector3(look.scale);
    if (engine::SpriteRenderer* r = AddSprite(go, TemplateLooks::SpriteFor(look, colorId));
        r && !look.layer.empty()) {
        r->sortingLayerName = look.layer;
        r->sortingOrder = look.order;
    }
    AddChildren(go, look);
    return go;
}

// The id serves twice, as the colour for the sprite name and as the Chip's id. Id and clips are
// set before addLogic, so the kind component is put on an object whose Chip is already filled in,
// and Initialize comes last, when both components are present.
engine::GameObject* MakePiece(const std::string& name, const TemplateLook& look, int id,
                              const std::function<void(engine::GameObject*)>& addLogic) {
    engine::GameObject* go = MakeDecoration(name, look, id);
    if (!go) return nullptr;
    Chip* chip = go->AddComponent<Chip>();
    chip->id = id;
    chip->clips_serialized = look.clips;
    addLogic(go);
    chip->Initialize();
    return go;
}

void AddBoardTemplates(TemplateList& list, const TemplateLooks& looks) {
    for (const char* cell : {"SlotEmpty0", "SlotEmpty1"}) {
        const std::string name = cell;
        const TemplateLook look = looks.Get(name);
        AddTemplate(
            list, name,
            [name, look] {
                engine::GameObject* go = MakeDecoration(name, look);
                go->AddComponent<Slot>();
                go->AddComponent<SlotGravity>();
                go->AddComponent<SlotTeleport>();
                return go;
            },
            "cell");
    }
    for (const char* deco : {"Warp", "SugarDrop", "Wall"}) {
        const std::string name = deco;
        const TemplateLook look = looks.Get(name);
        AddTemplate(
            list, name, [name, look] { return MakeDecoration(name, look); }, "decoration");
    }
    {
        // The floating score leaves once its clip has played.
        const TemplateLook look = looks.Get("ScoreBubble");
        // The longest clip decides the lifetime: clips of 0.4 and 0.9 give 0.9. Without clips, or
        // with lengths of 0, life stays 0 and the builder falls back to 1, so the bubble does not
        // go at once. The delay is set inside the builder and so counts for the object just made.
        float life = 0.f;
        for (const auto& c : look.clips) life = std::max(life, c.length);
        AddTemplate(
            list, "ScoreBubble",
            [look, life] {
                engine::GameObject* go = MakeDecoration("ScoreBubble", look);
                engine::Destroy(go, life > 0.f ? life : 1.f);
                return go;
            },
            "effect");
    }
}

// Whether a kind splits into colours is decided by "colored" in its look, not here; the lambdas
// differ just in the component they add.
void AddPieceTemplates(TemplateList& list, const TemplateLooks& looks) {
    AddPieceKind(list, looks, "SimpleChip", [](engine::GameObject* go) { go->AddComponent<SimpleChip>(); });
    AddPieceKind(list, looks, "BunnyChip", [](engine::GameObject* go) { go->AddComponent<BunnyChip>(); });
    AddPieceKind(list, looks, "Sugar", [](engine::GameObject* go) { go->AddComponent<SugarChip>(); });
    AddPieceKind(list, looks, "Stone", [](engine::GameObject* go) { go->AddComponent<StoneChip>(); });
}

}  // namespace Korvane::scene
