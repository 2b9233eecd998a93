/*
 * Ties a component's enabled state and routines to its object and that object's world. Enabling
 * goes through GameObject::ActivateComponent, while disabling calls OnDisable here, and
 * onEnableCalled pairs the two hooks. Routines are started and stopped by the world's scheduler;
 * the list held here is used to stop, count and inspect them.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

Component::~Component() {
    // The world stops every routine before it frees a component; this only guards against a
    // component freed some other way.
    for (auto& r : routines)
        if (!r->done && !r->running) {
            // Marked done and emptied of its handle before the frame is destroyed, so destructors
            // that run inside the frame cannot lead to a second destroy.
            r->done = true;
            if (auto h = std::exchange(r->handle, {})) h.destroy();
        }
}

Transform* Component::transform() const { return gameObject ? gameObject->transform : nullptr; }

bool Component::isActiveAndEnabled() const {
    return enabledFlag && gameObject && gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (enabledFlag == value) return;
    enabledFlag = value;
    // Done before the early return, so the world also learns of a change on an inactive object.
    if (gameObject) gameObject->world()->RefreshBits(this);
    if (!gameObject || !gameObject->activeInHierarchy()) return;
    if (value) {
        gameObject->ActivateComponent(this);
    } else if (onEnableCalled) {
        // Cleared before the hook, so a component enabled again from inside OnDisable gets its
        // OnEnable.
        onEnableCalled = false;
        OnDisable();
    }
}

Coroutine Component::StartCoroutine(Routine routine) {
    if (!gameObject || !gameObject->activeInHierarchy() || IsDestroyPending() || !IsAlive() ||
        gameObject->world()->TearingDown()) {
        Log::Warning("routine not started: '{}' is inactive or destroyed",
                     gameObject ? gameObject->name : name);
        return Coroutine();
    }
    return gameObject->world()->Routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const Coroutine& c) {
    if (!c || !gameObject) return;
    gameObject->world()->Routines().Stop(c.State());
}

void Component::StopAllCoroutines() {
    if (!gameObject) return;
    auto& sched = gameObject->world()->Routines();
    // Copy: stopping may run destructors that start or stop other routines.
    auto list = routines;
    for (auto& r : list) sched.Stop(r);
    std::erase_if(routines, [](const auto& r) { return r->done; });
}

int Component::RunningRoutines() const {
    int n = 0;
    for (auto& r : routines) n += r->done ? 0 : 1;
    return n;
}

}  // namespace engine

namespace engine {
bool Component::RoutineOnStack() const {
    for (auto& r : routines)
        if (r->running) return true;
    return false;
}
}  // namespace engine
