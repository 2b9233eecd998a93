/*
 * Runs component hooks when a component is attached and when its object becomes active or inactive
 * in the hierarchy. Both paths meet in ActivateComponent and DeactivateComponent, whose flags keep
 * Awake to one call and pair OnEnable with OnDisable. RefreshActive carries a change down the
 * tree, an object's own components before its children.
 */
#include "engine/GameObject.h"

#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World* w = World::Current();
    if (!w) {
        Log::Error("GameObject '{}' created without a world", name);
        return nullptr;
    }
    return w->CreateGameObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    World* w = World::Current();
    return w ? w->Find(name) : nullptr;
}

GameObject::GameObject(World* w, std::string n) : worldPtr(w) { name = std::move(n); }
GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject = this;
    if (raw->name.empty()) raw->name = name;
    components.push_back(std::move(c));
    MarkStructureChanged();
    // Ownership, the back pointer and registration are settled before any hook, so Awake can
    // already use its object. On an inactive object Awake waits for the first activation.
    worldPtr->RegisterComponent(raw);
    if (activeInHierarchyFlag) ActivateComponent(raw);
}

void GameObject::ActivateComponent(Component* c) {
    if (!c->awoken) {
        c->awoken = true;
        c->Awake();
    }
    // Tested after Awake, which may itself have disabled or destroyed the component. A disabled
    // component is thus awoken but not enabled.
    if (c->enabledFlag && !c->onEnableCalled && activeInHierarchyFlag && !c->IsDestroyPending()) {
        c->onEnableCalled = true;
        c->OnEnable();
    }
}

void GameObject::DeactivateComponent(Component* c) {
    if (c->onEnableCalled) {
        c->onEnableCalled = false;
        c->OnDisable();
    }
    // Also reached by components that were disabled, whose routines may still be running.
    c->StopAllCoroutines();
}

void GameObject::SetActive(bool value) {
    if (activeSelfFlag == value) return;
    activeSelfFlag = value;
    const Transform* p = transform->parent();
    // Under an inactive parent the effective state stays false, so RefreshActive returns early and
    // no hook runs.
    RefreshActive(p ? p->gameObject->activeInHierarchyFlag : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelfFlag;
    if (now == activeInHierarchyFlag) return;
    activeInHierarchyFlag = now;
    if (RectTransform::Of(this)) MarkLayoutChanged();
    for (const auto& c : components) worldPtr->RefreshBits(c.get());
    // Index loops: a hook may add components or children.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (now)
            ActivateComponent(c);
        else
            DeactivateComponent(c);
    }
    // A hook may have destroyed this object or some children at once: walk weak handles.
    if (!IsAlive() || !transform) return;
    std::vector<Ref<GameObject>> kids;
    kids.reserve(transform->children().size());
    for (Transform* ch : transform->children()) kids.emplace_back(ch->gameObject);
    // A sibling's hook may have moved this child elsewhere. The flag is read afresh because a hook
    // may also have switched this object again.
    for (auto& k : kids)
        if (GameObject* g = k.get(); g && g->transform && g->transform->parent() == transform)
            g->RefreshActive(activeInHierarchyFlag);
}

}  // namespace engine
