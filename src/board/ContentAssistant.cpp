/*
 * Keeps builder functions under names and makes game objects from them on request. Awake indexes
 * the cItems list into the content map, and GetItem looks a name up there and runs its builder;
 * the longer overloads then place and turn the result. An item added to cItems later is not found
 * until Initialize runs again.
 */
#include "board/ContentAssistant.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace Korvane {

ContentAssistant* ContentAssistant::main = nullptr;

namespace {
const engine::ResetHook resetMain([] { ContentAssistant::main = nullptr; });
}

ContentAssistant::ContentAssistant() { name = "ContentAssistant"; }

ContentAssistant::~ContentAssistant() {
    if (main == this) main = nullptr;
}

void ContentAssistant::Awake() {
    if (!main) Initialize();
    auto* go = engine::GameObject::Create("Stack", transform());
    stack = go;
}

void ContentAssistant::Initialize() {
    main = this;
    content.clear();
    for (const auto& entry : cItems) {
        // An entry without a name or a builder is left out, so a lookup by its name gives null.
        if (entry.item.name.empty() || !entry.item.build) continue;
        content.try_emplace(entry.item.name, entry.item);
    }
}

const ContentAssistant::Template* ContentAssistant::GetPrefab(const std::string& name) const {
    const auto it = content.find(name);
    return it == content.end() ? nullptr : &it->second;
}

engine::GameObject* ContentAssistant::GetItem(const std::string& name) {
    const Template* t = GetPrefab(name);
    if (!t) return nullptr;
    engine::GameObject* go = t->build();
    if (go && go->name.empty()) go->name = name;
    return go;
}

engine::GameObject* ContentAssistant::GetItem(const std::string& name, const engine::Vector3& position) {
    engine::GameObject* go = GetItem(name);
    if (!go) return nullptr;
    go->transform->SetPosition(position);
    // The overload with angles comes through here too, so zObj also follows the objects it makes.
    zObj = go;
    return go;
}

engine::GameObject* ContentAssistant::GetItem(const std::string& name, const engine::Vector3& position,
                                              const engine::Vector3& eulerAngles) {
    engine::GameObject* go = GetItem(name, position);
    if (go) go->transform->SetEulerAngles(eulerAngles);
    return go;
}

}  // namespace Korvane
