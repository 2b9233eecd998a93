#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace engine {

// One scene and its frame loop. Headless runs step it with a fixed dt; the window steps it
// once per displayed frame. Only one world exists at a time.
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject* Find(std::string_view name) const;

    // One frame: time, input, Start, Update, routines, tweens and LateUpdate, end of frame.
    void Step(float dt);

    // Marks for destruction at the end of this frame (or after delay seconds of scaled time).
    void Destroy(Object* obj, float delay = 0.f);
    void DestroyImmediate(Object* obj);

    RoutineScheduler& Routines() { return routines; }

    // Systems other engine modules plug in: input before Start/Update, tweens after routines.
    using System = std::function<void()>;
    void AddInputSystem(System s) { inputSystems.push_back(std::move(s)); }
    void AddLateSystem(System s) { lateSystems.push_back(std::move(s)); }
    // Called after the world has torn down all objects (in registration order).
    void AddTeardown(System s) { teardowns.push_back(std::move(s)); }

    // Process-wide: clears static registries when a world is destroyed, so tests start clean.
    static void AddResetHook(std::function<void()> hook);

    size_t ObjectCount() const;
    // Live objects (not waiting for destruction), in creation order.
    std::vector<GameObject*> Objects() const;
    bool TearingDown() const { return tearingDown; }

  private:
    friend class GameObject;
    friend class Component;
    void RegisterComponent(Component* c);
    void DestroyNow(Object* obj);
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c, bool detach);
    void FlushDestroyed();

    // Brings the component's bits below in line with its flags; called whenever one changes.
    void RefreshBits(Component* c);
    // Drops the holes destroyed objects and components leave, once they are half of the lists.
    void Compact();

    // Holes (null) where objects were destroyed, until compacted; the order is creation order.
    std::vector<std::unique_ptr<GameObject>> objects;
    size_t deadObjects = 0;
    std::vector<Component*> components;  // creation order, holes as above
    size_t deadComponents = 0;
    // One bit per entry of `components`: waiting for Start and able to start; started and wanting
    // Update (LateUpdate) and able to have it now. A frame visits only the components with work.
    std::vector<uint64_t> startBits, updateBits, lateBits;
    std::vector<Ref<Object>> destroyQueue;
    struct Delayed {
        double at;
        Ref<Object> obj;
    };
    std::vector<Delayed> delayed;
    std::vector<System> inputSystems, lateSystems, teardowns;
    RoutineScheduler routines;
    // The component whose Start/Update/LateUpdate is on the stack: DestroyImmediate defers it.
    Component* inHook = nullptr;
    float smoothDt = -1.f;
    bool tearingDown = false;
};

// Unity-style free functions on the current world.
void Destroy(Object* obj, float delay = 0.f);
void DestroyImmediate(Object* obj);

// Registers a reset hook from a static initialiser: `static engine::ResetHook h([]{ all.clear(); });`
struct ResetHook {
    explicit ResetHook(std::function<void()> hook) { World::AddResetHook(std::move(hook)); }
};

}  // namespace engine
