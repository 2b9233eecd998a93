#pragma once
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject = nullptr;
    Transform* transform() const;

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Hooks the world calls. The base Update/LateUpdate mark the component as not needing
    // that call, so components without one cost nothing per frame.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { wantsUpdate = false; }
    virtual void LateUpdate() { wantsLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Runs the routine at once up to its first wait. On an inactive object nothing starts.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();
    int RunningRoutines() const;
    // True while one of its routines has its code on the stack.
    bool RoutineOnStack() const;

    template <class T>
    T* GetComponent() const;

  private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;
    bool enabledFlag = true;
    bool awoken = false;
    bool started = false;
    bool wantsUpdate = true;
    bool wantsLateUpdate = true;
    bool onEnableCalled = false;
    bool destroying = false;  // inside its own destruction (OnDisable/OnDestroy on the stack)
    size_t worldIndex = 0;
    std::vector<std::shared_ptr<RoutineState>> routines;
};

}  // namespace engine
