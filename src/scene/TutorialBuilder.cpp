/*
 * Builds the tutorial steps, the duel bar and the boss figure out of JSON, and registers the two
 * hand templates. BuildTutorials looks up three interface panels and fills them independently, so
 * one missing panel costs just its own part. Steps are made by BuildStep from a shared prefab with
 * the entry's changes laid over it, then get their page component and, for board tutorials, a link
 * to the next step. Tutorial holders and steps are left inactive here; the duel and boss parts are
 * switched off while being wired and on again at the end. The hands are separate: their builders
 * keep copies of their settings and run later, on demand.
 */
#include "scene/TutorialBuilder.h"

#include <nlohmann/json.hpp>

#include "board/EnumCommon.h"
#include "board/LevelProfile.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "scene/HudBuilder.h"
#include "scene/SceneFile.h"
#include "services/LocalizationAssistant.h"
#include "session/BossAI.h"
#include "session/CPanel.h"
#include "session/DuelModeAI.h"
#include "session/DuelTargetPanel.h"
#include "session/TargetMission.h"
#include "session/TargetsEnableChilds.h"
#include "session/TesloHand.h"
#include "session/TutorialPage.h"
#include "session/UIAssistant.h"

namespace Korvane::scene {

using nlohmann::json;

namespace {

// An absent key gives the fallback silently, while a value that cannot be converted is logged
// first. JSON numbers convert between kinds, so a plain 1 serves where a float is wanted. An obj
// that is not an object has no keys to find and so yields the fallback too.
template <class T>
T Get(const json& obj, const char* key, T fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        engine::Log::Error("tutorials: \"{}\" is of the wrong kind; {} used", key, json(fallback).dump());
        return fallback;
    }
}

// Searches depth first, starting with the object itself, and takes the first match in child order.
// If two objects below share a name, the later one is never reached. Inactive objects are not
// passed over.
engine::GameObject* Find(engine::GameObject* go, const std::string& name) {
    if (!go) return nullptr;
    if (go->name == name) return go;
    for (engine::Transform* c : go->transform->children())
        if (engine::GameObject* f = Find(c->gameObject, name)) return f;
    return nullptr;
}

// Null passes straight through, so the result of a Find that failed can be handed in directly. A
// Button already there is reused, and an Image on the same object is made to receive the clicks.
engine::Button* MakeButton(engine::GameObject* go) {
    if (!go) return nullptr;
    auto* b = go->GetComponent<engine::Button>();
    if (!b) b = go->AddComponent<engine::Button>();
    if (auto* img = go->GetComponent<engine::Image>()) {
        img->raycastTarget = true;
        b->targetGraphic = img;
    }
    return b;
}

// Its text and its steps' looks from the step prefab; the cells and the hand from the entry.
engine::GameObject* BuildStep(const json& entry, engine::GameObject* parent, const json& prefabs,
                              const std::string& prefab, const std::string& where) {
    // The words come from the phrases by the step's key, so each language has its own; the step
    // prefab's label takes the key, so it follows a change of language too.
    std::string text = Get<std::string>(entry, "text", "");
    // A key wins over a plain "text". Getting the key itself back is taken as a missing phrase;
    // that warns, but the step is still built and carries the key as its text.
    if (const std::string key = Get<std::string>(entry, "key", ""); !key.empty()) {
        if (LocalizationAssistant::main && LocalizationAssistant::Get(key) == key)
            engine::Log::Warning("tutorials: no phrase \"{}\" for {}", key, where);
        text = key;
    }
    json node = {{"prefab", prefab}, {"params", {{"text", text}}}};
    // The entry's "node" fields replace the prefab call's fields whole, not merged. An entry with
    // its own "params" therefore also drops the text put there above and has to supply it again.
    if (entry.contains("node") && entry["node"].is_object())
        for (const auto& [k, v] : entry["node"].items()) node[k] = v;
    // Set after the overrides, so an entry cannot rename its step.
    node["name"] = where;
    engine::GameObject* go = BuildHudNode(node, parent, prefabs);
    if (!go) return nullptr;
    return go;
}

// Numbers follow the place in the list, and skipped entries use theirs up: with a broken second
// entry of three, the objects are Step1 and Step3, and Step1 leads on to Step3. That keeps the
// names in step with the log messages and the data.
void BuildTutorialSteps(const json& list, engine::GameObject* holder, const json& prefabs,
                        const std::string& prefab) {
    std::vector<TutorialPage*> steps;
    int n = 0;
    for (const auto& entry : list) {
        ++n;
        const std::string where = fmt::format("{} step {}", holder->name, n);
        if (!entry.is_object()) {
            engine::Log::Error("tutorials: {} is not an object; skipped", where);
            continue;
        }
        engine::GameObject* go = BuildStep(entry, holder, prefabs, prefab, "Step" + std::to_string(n));
        if (!go) continue;
        // Off before the page component goes on, so a half-filled step does not show.
        go->SetActive(false);
        auto* page = go->AddComponent<TutorialPage>();
        page->waitforuserinter = Get(entry, "wait", false);
        page->tutorialHand = Get(entry, "hand", false);
        if (auto c = entry.find("cells"); c != entry.end() && c->is_array()) {
            for (const auto& cell : *c) {
                if (cell.is_array() && cell.size() == 2 && cell[0].is_number_integer() &&
                    cell[1].is_number_integer())
                    page->slotpoint.emplace_back(cell[0].get<int>(), cell[1].get<int>());
                else
                    engine::Log::Error("tutorials: a cell of {} is not [x, y]; skipped", where);
            }
        }
        // This is just reported: the step stays in the chain with the cells it has.
        if (page->waitforuserinter && page->slotpoint.size() < 2)
            engine::Log::Error("tutorials: {} waits for a swap but names fewer than two cells", where);
        if (engine::GameObject* dim = Find(go, "Dim")) page->imgBG = dim->GetComponent<engine::Image>();
        page->area = Find(go, "Area");
        page->bntNext = MakeButton(Find(go, "Next"));
        page->bntSkip = MakeButton(Find(go, "Skip"));
        // A step that waits for the swap goes on by itself: it shows no next button.
        if (page->waitforuserinter)
            if (engine::Button* b = page->bntNext.get()) {
                // The button is both hidden and forgotten, so the page does not go on to wire it
                // in Awake below.
                b->gameObject->SetActive(false);
                page->bntNext = nullptr;
            }
        // Called by hand once the cells, picture, area and buttons are in place, so that it sees
        // their final values; fields set after this call would come too late for it.
        page->Awake();
        steps.push_back(page);
    }
    // Linked in a second pass, when the list holds just the steps that were really built. Writing
    // i + 1 < size() keeps an empty list from wrapping below zero, and the last step gets no
    // nextPage here.
    for (size_t i = 0; i + 1 < steps.size(); ++i) steps[i]->nextPage = steps[i + 1]->gameObject;
}

// A given ui is asked for its own UIAssistant with no falling back to the main one; the main one
// serves when ui is null. Without an assistant the result is null and nothing is logged, whereas
// an unknown panel name is an error in the log.
engine::GameObject* PanelObject(engine::GameObject* ui, const char* name) {
    UIAssistant* assistant = ui ? ui->GetComponent<UIAssistant>() : UIAssistant::main;
    if (!assistant) return nullptr;
    CPanel* panel = assistant->FindPanel(name);
    if (!panel) engine::Log::Error("tutorials: there is no panel \"{}\"; its part is not built", name);
    return panel ? panel->gameObject : nullptr;
}

// An inactive object that covers its parent.
engine::GameObject* CoveringHolder(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* holder = engine::GameObject::Create(name, parent->transform);
    auto* rt = engine::RectTransform::Ensure(holder);
    // Anchors from 0 to 1 with a sizeDelta of 0 tie the edges to the parent, so the holder follows
    // its size.
    rt->anchorMin = engine::Vector2(0.f);
    rt->anchorMax = engine::Vector2(1.f);
    rt->sizeDelta = engine::Vector2(0.f);
    holder->SetActive(false);
    return holder;
}

void BuildBoardTutorials(const json& doc, engine::GameObject* panel, const json& prefabs,
                         const std::string& prefab) {
    // Installed before the data is looked at, so the tab exists even when the document has no
    // "tutorials".
    panel->AddComponent<TutorialPageTab>()->Install();
    const auto it = doc.find("tutorials");
    if (it == doc.end() || !it->is_object()) return;
    for (const auto& [name, steps] : it->items()) {
        TutorialType type;
        // NONE parses as a valid name but stands for the lack of a tutorial, so it is refused
        // along with unknown names.
        if (!EnumCommon::TryParse(name, false, type) || type == TutorialType::NONE) {
            engine::Log::Error("tutorials: \"{}\" is no tutorial; skipped", name);
            continue;
        }
        if (!steps.is_array()) {
            engine::Log::Error("tutorials: the steps of {} are not a list; skipped", name);
            continue;
        }
        // The holder carries the tutorial's name. An empty list of steps still leaves an empty
        // holder behind.
        BuildTutorialSteps(steps, CoveringHolder(name, panel), prefabs, prefab);
    }
}

void BuildOuterTutorials(const json& doc, engine::GameObject* panel, const json& prefabs,
                         const std::string& prefab) {
    panel->AddComponent<TutorialPageOuterTab>()->Install();
    // Outer steps may have a prefab of their own; without "outerStep" they share the one of the
    // board steps.
    const std::string outerPrefab = Get<std::string>(doc, "outerStep", prefab);
    const auto it = doc.find("outer");
    if (it == doc.end() || !it->is_object()) return;
    for (const auto& [name, steps] : it->items()) {
        TutorialPageOuterType type;
        if (!EnumCommon::TryParse(name, false, type) || type == TutorialPageOuterType::NONE ||
            !steps.is_array()) {
            engine::Log::Error("tutorials: \"{}\" is no outer tutorial with a list of steps; skipped", name);
            continue;
        }
        engine::GameObject* holder = CoveringHolder(name, panel);
        int n = 0;
        for (const auto& entry : steps) {
            if (!entry.is_object()) continue;
            // Unlike the board steps, entries that are not objects take no number here: with a
            // broken second entry of three, the names are Step1 and Step2.
            engine::GameObject* go =
                BuildStep(entry, holder, prefabs, outerPrefab, "Step" + std::to_string(++n));
            if (!go) continue;
            go->SetActive(false);
            // Waiting for the player is the default for outer steps, while a board step waits only
            // if its entry says so. These pages are not linked to one another here.
            go->AddComponent<TutorialPageOuter>()->waitforuserinter = Get(entry, "wait", true);
        }
    }
}

// The object stays off until the bar is assigned, so the panel does not become active with
// progressBar unset while the bar is still being looked for. The bar's object is "Fill" unless the
// spec's "bar" names another; if it is not found, the panel is switched on without one.
void BuildDuelPanel(const json& spec, engine::GameObject* field, const json& prefabs) {
    engine::GameObject* go = BuildHudNode(spec, field, prefabs);
    if (!go) return;
    go->SetActive(false);
    auto* panel = go->AddComponent<DuelTargetPanel>();
    if (engine::GameObject* bar = Find(go, Get<std::string>(spec, "bar", "Fill")))
        if (auto* img = bar->GetComponent<engine::Image>()) {
            // The player's share fills from the left.
            img->type = engine::ImageType::Filled;
            img->fillMethod = engine::FillMethod::Horizontal;
            img->fillOrigin = 0;
            panel->progressBar = img;
        }
    go->SetActive(true);
}

void BuildBossFigure(const json& spec, engine::GameObject* ai) {
    auto* skeleton = ai->AddComponent<engine::SkeletonAnimation>();
    auto data = std::make_shared<engine::SkeletonData>();
    // The skeleton data holds names and lengths alone. An animation whose length is not a number
    // is left out without a message.
    const json animations = spec.value("animations", json::object());
    for (const auto& [anim, length] : animations.items())
        if (length.is_number()) data->AddAnimation(anim, length.get<float>());
    skeleton->skeletonData = data;
    // The figure has no bones to move: its hit reads as a short shake of the picture.
    const float shake = Get(spec, "hitShake", 0.25f);
    // The callback holds a Ref rather than a bare pointer, so it can tell that the figure is gone
    // and do nothing.
    engine::Ref<engine::GameObject> figure(ai);
    skeleton->onStart.push_back([figure, shake](engine::TrackEntry& e) {
        engine::GameObject* f = figure.get();
        if (!f || e.animationName() != "hit") return;
        // Running tweens on the figure are ended first, so two quick hits do not shake on top of
        // each other. The shake lasts as long as the "hit" entry itself, and SetTarget ties it to
        // the figure so that the next KillAll finds it.
        engine::Tween::KillAll(f, true);
        engine::Tween::ShakeScale(f->transform, e.duration(), shake, 12).SetTarget(f);
    });
    ai->AddComponent<BossAI>()->skeleton = skeleton;
}

void BuildBossPanel(const json& spec, engine::GameObject* field, const json& prefabs) {
    json node = spec;
    // Overrides a name given in the spec; this is why the spec is copied first.
    node["name"] = "TargetBoss";
    engine::GameObject* go = BuildHudNode(node, field, prefabs);
    if (!go) return;
    go->SetActive(false);
    auto* mission = go->AddComponent<TargetMission>();
    mission->target = FieldTarget::Boss;
    mission->text = nullptr;
    // Both children are optional: without "Count" the mission has no text, and without "Ai" the
    // panel comes up with no figure.
    if (engine::GameObject* count = Find(go, "Count")) mission->text = count->GetComponent<engine::Text>();
    if (engine::GameObject* ai = Find(go, "Ai")) BuildBossFigure(spec, ai);
    go->SetActive(true);
}

void BuildDuelAndBoss(const json& doc, engine::GameObject* fieldPanel, const json& prefabs) {
    // Shown again at every level start; each part then keeps itself only on its kind of level.
    engine::GameObject* field = engine::GameObject::Create("DuelAndBoss", fieldPanel->transform);
    auto* rt = engine::RectTransform::Ensure(field);
    rt->anchorMin = engine::Vector2(0.f);
    rt->anchorMax = engine::Vector2(1.f);
    rt->sizeDelta = engine::Vector2(0.f);
    field->AddComponent<TargetsEnableChilds>()->target = TargetUI::BossTargets;
    // The two sections are independent, and one that is absent or not an object is passed over
    // quietly.
    if (auto it = doc.find("duel"); it != doc.end() && it->is_object()) BuildDuelPanel(*it, field, prefabs);
    if (auto it = doc.find("boss"); it != doc.end() && it->is_object()) BuildBossPanel(*it, field, prefabs);
}

}  // namespace

// The file is read once, at registration, and each builder captures its own section by value
// because it runs after this function has returned. With no file the sections are empty objects,
// so both templates are still registered and the fallbacks apply, such as sprite "hand" at scale
// 0.6.
void AddTutorialTemplates(TemplateList& list, const std::string& sceneDir) {
    auto doc = ReadSceneObject(sceneDir + "/tutorials.json", "tutorials", "hands drawn plain");
    const json spec = doc ? *doc : json::object();
    const json hand = spec.value("hand", json::object());
    const json teslo = spec.value("teslo", json::object());
    AddTemplate(
        list, "TutorialHand",
        [hand] {
            engine::GameObject* go = engine::GameObject::Create("TutorialHand");
            go->transform->localScale = engine::Vector3(Get(hand, "scale", 0.6f));
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            sr->sprite = Get<std::string>(hand, "sprite", "hand");
            sr->sortingLayerName = "Tutorial";
            sr->sortingOrder = Get(hand, "order", 20);
            return go;
        },
        "interface");
    AddTemplate(
        list, "TesloHand",
        [teslo] {
            engine::GameObject* go = engine::GameObject::Create("TesloHand");
            // The picture and its animation sit on a child, so the scale curves leave the root's
            // transform alone and the root can be placed freely. TesloHand goes on the root and
            // reaches the child through its hand field.
            engine::GameObject* body = engine::GameObject::Create("Hand", go->transform);
            body->transform->localScale = engine::Vector3(Get(teslo, "scale", 0.6f));
            auto* sr = body->AddComponent<engine::SpriteRenderer>();
            sr->sprite = Get<std::string>(teslo, "sprite", "hand_ai");
            sr->sortingLayerName = "Foreground";
            sr->sortingOrder = 20;
            auto* anim = body->AddComponent<engine::Animation>();
            anim->playAutomatically = false;
            // A tap: presses in and lifts, over less time than its swap takes to play out.
            const float l = Get(teslo, "clip", 0.6f);
            const float s = Get(teslo, "scale", 0.6f);
            engine::AnimationClip clip;
            clip.name = "point";
            clip.length = l;
            // The keys are full scales, not factors on the current one, so s is multiplied in.
            // With s and l both 0.6 the hand starts at 0.78, is pressed in to 0.6 at time 0.24 and
            // lifts to 0.66 at 0.6; by the alpha curve below it is fully visible from 0.12.
            clip.SetCurve(engine::AnimatedProperty::ScaleX, {{0.f, s * 1.3f}, {0.4f * l, s}, {l, s * 1.1f}});
            clip.SetCurve(engine::AnimatedProperty::ScaleY, {{0.f, s * 1.3f}, {0.4f * l, s}, {l, s * 1.1f}});
            clip.SetCurve(engine::AnimatedProperty::Alpha, {{0.f, 0.f}, {0.2f * l, 1.f}, {l, 1.f}});
            anim->AddClip(std::move(clip));
            anim->clip = "point";
            engine::Ref<engine::SpriteRenderer> weak(sr);
            // The clip's alpha reaches the sprite through this callback; the Ref makes it harmless
            // once the renderer is gone.
            anim->onAlpha = [weak](float a) {
                if (engine::SpriteRenderer* r = weak.get()) r->color.a = a;
            };
            auto* t = go->AddComponent<TesloHand>();
            t->hand = anim;
            return go;
        },
        "interface");
}

// The duel AI is installed ahead of the data check, so it does not depend on the tutorials being
// readable. A null ui means the main UIAssistant's panels.
void BuildTutorials(const json& doc, engine::GameObject* ui) {
    DuelModeAI::Install();
    if (!doc.is_object()) {
        engine::Log::Error("tutorials: the data is not an object; no tutorials");
        return;
    }
    const json prefabs = doc.value("prefabs", json::object());
    const std::string prefab = Get<std::string>(doc, "step", "TutorialStep");
    if (engine::GameObject* panel = PanelObject(ui, "Tutorial"))
        BuildBoardTutorials(doc, panel, prefabs, prefab);
    if (engine::GameObject* panel = PanelObject(ui, "Tutorial_Outer"))
        BuildOuterTutorials(doc, panel, prefabs, prefab);
    if (engine::GameObject* fieldPanel = PanelObject(ui, "Field")) BuildDuelAndBoss(doc, fieldPanel, prefabs);
}

void BuildTutorialsFromFile(const std::string& path, engine::GameObject* ui) {
    auto doc = ReadSceneObject(path, "tutorials", "no tutorials");
    if (!doc) {
        // BuildTutorials is not reached on this path, so the install it would have done happens
        // here.
        DuelModeAI::Install();
        return;
    }
    BuildTutorials(*doc, ui);
}

}  // namespace Korvane::scene
