/*
 * Reads the play settings from JSON and uses them to register templates and to build the camera
 * and control objects of a scene. Settings pass through Section and Read, which fall back to the
 * defaults of PlaySettings value by value, so damaged data still yields a usable set.
 * AddPlayTemplates then wraps the cell templates already in the list and adds the cursor and the
 * score bubble, whose builders run later from their own copy of the settings. AddPlayAssistants
 * creates its objects at once, the camera before the control that points to it.
 */
#include "scene/PlayScene.h"

#include <nlohmann/json.hpp>

#include "board/ControlAssistant.h"
#include "board/GameCamera.h"
#include "board/GameCursor.h"
#include "board/Slot.h"
#include "engine/Animation.h"
#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextMesh.h"
#include "profile/ProjectParameters.h"
#include "scene/SceneFile.h"
#include "services/LocalizationAssistant.h"
#include "session/ScoreBubble.h"

namespace Korvane::scene {

using nlohmann::json;

namespace {

// An absent key is silent and keeps the default. The assignment happens after the conversion
// succeeds, so a throwing get leaves out untouched. Numbers convert among themselves without an
// error: 9.7 read into an int becomes 9.
template <class T>
void Read(const json& obj, const char* key, T& out, const char* where) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    try {
        out = it->get<T>();
    } catch (const json::exception&) {
        engine::Log::Error("play settings: {}.{} has the wrong kind of value; default kept", where, key);
    }
}

// Returns a reference either into doc or to the static empty object, so the result must not
// outlive doc. The static is what makes returning a reference possible when the section is
// missing.
const json& Section(const json& doc, const char* key) {
    static const json empty = json::object();
    auto it = doc.find(key);
    if (it == doc.end()) return empty;
    if (!it->is_object()) {
        engine::Log::Error("play settings: \"{}\" is not an object; defaults kept", key);
        return empty;
    }
    return *it;
}

// A name that already has a layer keeps it, even if the settings give another number, which makes
// repeated calls harmless. Otherwise the number must be unnamed, so that no other layer loses its
// name.
void NameLayer(int layer, const char* name) {
    if (engine::LayerMask::NameToLayer(name) >= 0) return;
    if (!engine::LayerMask::LayerToName(layer).empty() || !engine::LayerMask::SetLayerName(layer, name))
        engine::Log::Error("play settings: object layer {} is taken; \"{}\" has no layer", layer, name);
}

float SlotOffset() { return ProjectParameters::main ? ProjectParameters::main->slot_offset : 0.7f; }

// The cell templates of the board, made pressable: a collider as big as one cell step.
void MakeCellsPressable(TemplateList& list) {
    for (auto& entry : list) {
        if (entry.item.name != "SlotEmpty0" && entry.item.name != "SlotEmpty1") continue;
        // The old builder is copied out before entry.item.build is replaced; the new one captures
        // that copy by value, since entry is gone by the time it runs and calling through it would
        // recurse.
        ContentAssistant::Builder inner = entry.item.build;
        entry.item.build = [inner]() -> engine::GameObject* {
            engine::GameObject* go = inner ? inner() : nullptr;
            if (!go) return nullptr;
            // The layer and the cell step are looked up when a cell is built, not when the
            // template is wrapped. Without a "Slot" layer the object keeps the layer it had.
            const int layer = engine::LayerMask::NameToLayer("Slot");
            if (layer >= 0) go->layer = layer;
            auto* box = go->AddComponent<engine::BoxCollider2D>();
            // The collider size is in local units, so the object's scale is divided out: with a
            // step of 0.7 and a scale of 0.5 the box is 1.4, which covers 0.7 on the board. A
            // scale of 0 counts as 1 to avoid dividing by zero.
            const float scale = go->transform->localScale.x != 0.f ? go->transform->localScale.x : 1.f;
            box->size = engine::Vector2(SlotOffset() / scale);
            return go;
        };
    }
}

}  // namespace

PlaySettings PlaySettings::FromJson(const json& doc) {
    PlaySettings s;
    if (!doc.is_object()) {
        engine::Log::Error("play settings: not an object; defaults used");
        return s;
    }
    const json& layers = Section(doc, "layers");
    Read(layers, "Slot", s.slotLayer, "layers");
    Read(layers, "Tutorial", s.tutorialLayer, "layers");
    const json& cam = Section(doc, "camera");
    Read(cam, "background", s.background, "camera");
    Read(cam, "orthographicSize", s.orthographicSize, "camera");
    Read(cam, "base_field_width", s.baseFieldWidth, "camera");
    Read(cam, "base_field_height", s.baseFieldHeight, "camera");
    const json& cursor = Section(doc, "cursor");
    Read(cursor, "sprite", s.cursorSprite, "cursor");
    Read(cursor, "scale", s.cursorScale, "cursor");
    const json& bubble = Section(doc, "scoreBubble");
    Read(bubble, "fontSize", s.bubbleFontSize, "scoreBubble");
    Read(bubble, "characterSize", s.bubbleCharacterSize, "scoreBubble");
    Read(bubble, "rise", s.bubbleRise, "scoreBubble");
    Read(bubble, "length", s.bubbleLength, "scoreBubble");
    // One bad side replaces both: 0 x 12 becomes 9 x 9, not 9 x 12.
    if (s.baseFieldWidth < 1 || s.baseFieldHeight < 1) {
        engine::Log::Error("play settings: the framed board must be at least one cell; 9 x 9 used");
        s.baseFieldWidth = s.baseFieldHeight = 9;
    }
    // The bubble's curve keys are multiples of this length, so a length of 0 would put them all at
    // the same moment.
    if (s.bubbleLength <= 0.f) s.bubbleLength = 0.9f;
    return s;
}

PlaySettings PlaySettings::FromFile(const std::string& path) {
    auto doc = ReadSceneObject(path, "play settings", "defaults used");
    return doc ? FromJson(*doc) : PlaySettings{};
}

// The cell templates must be in the list before this call, because the wrapping changes just the
// entries it finds. A second call on the same list would wrap them again and give each cell two
// colliders.
void AddPlayTemplates(TemplateList& list, const PlaySettings& settings) {
    NameLayer(settings.slotLayer, "Slot");
    NameLayer(settings.tutorialLayer, "Tutorial");
    MakeCellsPressable(list);

    // The settings are captured by value because the builder runs after this function has
    // returned, when the caller's object may be gone.
    AddTemplate(
        list, "GameCursor",
        [settings] {
            engine::GameObject* go = engine::GameObject::Create("GameCursor");
            go->transform->localScale = engine::Vector3(settings.cursorScale);
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            sr->sprite = settings.cursorSprite;
            sr->sortingLayerName = "Foreground";
            go->AddComponent<GameCursor>();
            return go;
        },
        "interface");

    AddTemplate(
        list, "ScoreBubble",
        [settings] {
            engine::GameObject* go = engine::GameObject::Create("ScoreBubble");
            auto* bubble = go->AddComponent<ScoreBubble>();
            engine::GameObject* body = engine::GameObject::Create("Body", go->transform);
            auto* text = body->AddComponent<engine::TextMesh>();
            text->fontSize = settings.bubbleFontSize;
            text->characterSize = settings.bubbleCharacterSize;
            text->anchor = engine::TextAnchor::MiddleCenter;
            text->alignment = engine::TextAlignment::Center;
            text->sortingLayerName = "Foreground";
            text->sortingOrder = 10;
            auto* anim = body->AddComponent<engine::Animation>();
            anim->playAutomatically = false;
            engine::AnimationClip clip;
            clip.name = "show";
            const float l = settings.bubbleLength;
            clip.length = l;
            // Pops up, drifts upwards and fades in its last third.
            clip.SetCurve(engine::AnimatedProperty::PositionY, {{0.f, 0.f}, {l, settings.bubbleRise}});
            // For a length of 0.9 the size peaks at 0.135 and settles at 0.27; the opacity holds
            // until 0.54 and reaches 0 at 0.9.
            clip.SetCurve(engine::AnimatedProperty::ScaleX,
                          {{0.f, 0.4f}, {0.15f * l, 1.25f}, {0.3f * l, 1.f}});
            clip.SetCurve(engine::AnimatedProperty::ScaleY,
                          {{0.f, 0.4f}, {0.15f * l, 1.25f}, {0.3f * l, 1.f}});
            clip.SetCurve(engine::AnimatedProperty::Alpha, {{0.f, 1.f}, {0.6f * l, 1.f}, {l, 0.f}});
            anim->AddClip(std::move(clip));
            anim->clip = "show";
            // The callback holds a weak reference and checks it on each call, so an alpha change
            // arriving after the text is destroyed does nothing.
            engine::Ref<engine::TextMesh> weak(text);
            anim->onAlpha = [weak](float a) {
                if (engine::TextMesh* t = weak.get()) t->color.a = a;
            };
            bubble->text = text;
            bubble->animationc = anim;
            return go;
        },
        "effect");
}

// Without a root the objects are created with a null parent. Localization is added only if no
// instance exists yet, whereas the camera and the control are created on each call.
void AddPlayAssistants(engine::GameObject* root, const PlaySettings& settings) {
    engine::Transform* parent = root ? root->transform : nullptr;
    if (!LocalizationAssistant::main)
        engine::GameObject::Create("LocalizationAssistant", parent)->AddComponent<LocalizationAssistant>();

    engine::GameObject* camGo = engine::GameObject::Create("Main Camera", parent);
    camGo->tag = "MainCamera";
    camGo->transform->SetPosition(engine::Vector3(0.f, 0.f, -10.f));
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = settings.orthographicSize;
    // A background that does not parse as a colour leaves the camera's own default in place.
    if (auto c = engine::Color::FromHex(settings.background)) cam->backgroundColor = *c;
    // The framing reads the base size from the component, so it is set before it wakes.
    camGo->SetActive(false);
    auto* gc = camGo->AddComponent<GameCamera>();
    gc->base_field_width = settings.baseFieldWidth;
    gc->base_field_height = settings.baseFieldHeight;
    camGo->SetActive(true);

    auto* control = engine::GameObject::Create("ControlAssistant", parent)->AddComponent<ControlAssistant>();
    control->controlCamera = cam;
}

}  // namespace Korvane::scene
