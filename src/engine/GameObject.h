/*
 * An object owns its components and offers typed lookup on itself, down through its children or up
 * through its parents. AddComponent builds a component and passes it to Attach, which takes
 * ownership and may run its hooks. The lookups match with FastCast, so T may be a base class or an
 * interface, and they pass over components already waiting to be destroyed.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/FastCast.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
  public:
    // Creates an object in the current world, under parent if given.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // First object of that name in the current world, active or not (null if none).
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    Transform* transform = nullptr;
    int layer = 0;
    std::string tag;

    World* world() const { return worldPtr; }
    bool activeSelf() const { return activeSelfFlag; }
    bool activeInHierarchy() const { return activeInHierarchyFlag; }
    void SetActive(bool value);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move, which leaves c empty. On an active object Awake runs inside
        // Attach, and OnEnable too if the component is enabled, so values set through the returned
        // pointer come too late for them.
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        // Components are kept in the order they were added, so the earliest match wins.
        for (const auto& c : components)
            if (auto* t = FastCast<T>(c.get()); t && !c->IsDestroyPending()) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (auto* t = FastCast<T>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
        return out;
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object hides its whole subtree, unless inactive ones are asked for.
        if (!includeInactive && !activeInHierarchyFlag) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        // Depth first: a match below the first child is found before one on the second child.
        for (Transform* ch : transform->children())
            if (auto* t = ch->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }

    template <class T>
    T* GetComponentInParent() const {
        // Starts with this object itself and ignores whether objects are active.
        for (const GameObject* g = this; g;
             g = g->transform->parent() ? g->transform->parent()->gameObject : nullptr)
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    // Unlike the lookups, this includes components waiting to be destroyed, so callers filter for
    // themselves. Adding a component while iterating can invalidate the iterators.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(World* w, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // The same vector goes through the whole recursion, so an object's matches come before
        // those of its children.
        if (!includeInactive && !activeInHierarchyFlag) return;
        for (const auto& c : components)
            if (auto* t = FastCast<T>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
        for (Transform* ch : transform->children())
            ch->gameObject->CollectInChildren<T>(out, includeInactive);
    }

    World* worldPtr;
    size_t worldIndex = 0;
    bool activeSelfFlag = true;
    // The object's own switch combined with its parents'. An object switched on below an inactive
    // parent has activeSelf true and this false.
    bool activeInHierarchyFlag = true;
    bool destroying = false;  // its destruction is under way (children and components going)
    // Held by pointer, so component addresses stay valid when the vector grows.
    std::vector<std::unique_ptr<Component>> components;
};

// Defined here because it needs the full GameObject, which Component.h only declares.
template <class T>
T* Component::GetComponent() const {
    return gameObject ? gameObject->GetComponent<T>() : nullptr;
}

}  // namespace engine
