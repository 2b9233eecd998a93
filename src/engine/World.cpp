#include "engine/World.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"

namespace engine {

static bool RoutineOnStack(const GameObject* go);

namespace {
World* g_current = nullptr;
std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
// Each call runs on a copy: a system may register another (a module attaching on first use),
// which may move the list. Ones added during the pass run in it too.
void RunAll(const std::vector<std::function<void()>>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        const std::function<void()> f = list[i];
        if (f) f();
    }
}

void SetBit(std::vector<uint64_t>& bits, size_t i, bool on) {
    const uint64_t mask = uint64_t{1} << (i & 63);
    if (on)
        bits[i >> 6] |= mask;
    else
        bits[i >> 6] &= ~mask;
}

// The first set bit at or after `from`, or `end` when there is none before it. Reads the bits as
// they are now, so a component enabled further on during a pass is still visited in it.
size_t NextBit(const std::vector<uint64_t>& bits, size_t from, size_t end) {
    size_t w = from >> 6;
    if (from >= end || w >= bits.size()) return end;
    uint64_t word = bits[w] & (~uint64_t{0} << (from & 63));
    for (;;) {
        if (word) {
            const size_t i = (w << 6) + static_cast<size_t>(__builtin_ctzll(word));
            return i < end ? i : end;
        }
        if (++w >= bits.size() || (w << 6) >= end) return end;
        word = bits[w];
    }
}
}  // namespace

void World::AddResetHook(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

World::World() {
    if (g_current) Log::Error("a second world was created while one exists");
    g_current = this;
    Time::Reset();
    Object::ResetInstanceIds();
    Application::Install();
}

World::~World() {
    tearingDown = true;
    routines.StopAll();
    // Roots first; each takes its children with it.
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* go = objects[i].get();
        if (go && !go->transform->parent()) DestroyGameObjectNow(go);
    }
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]) DestroyGameObjectNow(objects[i].get());
    objects.clear();
    components.clear();
    startBits.clear();
    updateBits.clear();
    lateBits.clear();
    RunAll(teardowns);
    RunAll(ResetHooks());
    Time::Reset();
    if (g_current == this) g_current = nullptr;
}

World* World::Current() { return g_current; }

size_t World::ObjectCount() const {
    return static_cast<size_t>(
        std::count_if(objects.begin(), objects.end(), [](const auto& o) { return o != nullptr; }));
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects.size());
    for (const auto& o : objects)
        if (o && !o->IsDestroyPending()) out.push_back(o.get());
    return out;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = go.get();
    raw->worldIndex = objects.size();
    objects.push_back(std::move(go));
    raw->transform = raw->AddComponent<Transform>();
    if (parent) raw->transform->SetParent(parent, false);
    return raw;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects)
        if (o && !o->IsDestroyPending() && o->name == name) return o.get();
    return nullptr;
}

void World::RegisterComponent(Component* c) {
    c->worldIndex = components.size();
    components.push_back(c);
    const size_t words = (components.size() + 63) / 64;
    if (startBits.size() < words) {
        startBits.resize(words, 0);
        updateBits.resize(words, 0);
        lateBits.resize(words, 0);
    }
    RefreshBits(c);
}

void World::RefreshBits(Component* c) {
    const size_t i = c->worldIndex;
    if (i >= components.size() || components[i] != c) return;
    const bool runnable =
        c->enabledFlag && c->gameObject && c->gameObject->activeInHierarchyFlag && c->IsAlive();
    SetBit(startBits, i, runnable && !c->started);
    SetBit(updateBits, i, runnable && c->started && c->wantsUpdate);
    SetBit(lateBits, i, runnable && c->started && c->wantsLateUpdate);
}

void World::Compact() {
    if (deadObjects > 64 && deadObjects * 2 > objects.size()) {
        deadObjects = 0;
        std::erase(objects, nullptr);
        // Only the moved ones are written: an object left alone is not touched (a copy-on-write
        // child of a built scene does not copy its page).
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]->worldIndex != i) objects[i]->worldIndex = i;
    }
    if (deadComponents > 64 && deadComponents * 2 > components.size()) {
        deadComponents = 0;
        std::erase(components, nullptr);
        const size_t words = (components.size() + 63) / 64;
        startBits.assign(words, 0);
        updateBits.assign(words, 0);
        lateBits.assign(words, 0);
        for (size_t i = 0; i < components.size(); ++i) {
            if (components[i]->worldIndex != i) components[i]->worldIndex = i;
            RefreshBits(components[i]);
        }
    }
}

void World::Step(float dt) {
    // 1. time
    Time::unscaledDeltaTime = dt;
    const float capped = std::min(dt, Time::maximumDeltaTime);
    Time::deltaTime = capped * Time::timeScale;
    smoothDt = smoothDt < 0.f ? Time::deltaTime : smoothDt + (Time::deltaTime - smoothDt) * 0.2f;
    Time::smoothDeltaTime = smoothDt;
    Time::time += Time::deltaTime;
    Time::unscaledTime += dt;
    ++Time::frameCount;
    const long frame = Time::frameCount;

    // 2. input
    RunAll(inputSystems);

    // 3. Start, in creation order, for components that are active and enabled (the rest wait for
    // that); ones made during the pass start in it
    for (size_t i = NextBit(startBits, 0, components.size()); i < components.size();
         i = NextBit(startBits, i + 1, components.size())) {
        Component* c = components[i];
        if (c->IsDestroyPending()) continue;
        c->started = true;
        RefreshBits(c);
        inHook = c;
        c->Start();
        inHook = nullptr;
    }

    // 4. Update, in creation order; components made this frame start next frame
    const size_t n = components.size();
    for (size_t i = NextBit(updateBits, 0, n); i < n; i = NextBit(updateBits, i + 1, n)) {
        Component* c = components[i];
        inHook = c;
        c->Update();
        if (!c->wantsUpdate && components[i] == c) SetBit(updateBits, i, false);  // the base ran: it has none
    }
    inHook = nullptr;

    // 5. routines
    routines.ResumeDue(frame);

    // 6. tweens, then LateUpdate
    RunAll(lateSystems);
    const size_t m = components.size();
    for (size_t i = NextBit(lateBits, 0, m); i < m; i = NextBit(lateBits, i + 1, m)) {
        Component* c = components[i];
        inHook = c;
        c->LateUpdate();
        if (!c->wantsLateUpdate && components[i] == c) SetBit(lateBits, i, false);
    }
    inHook = nullptr;

    // 7. end of frame: delayed destruction that is due, destruction, then end-of-frame routines
    if (!delayed.empty()) {
        auto due = std::partition(delayed.begin(), delayed.end(),
                                  [](const Delayed& d) { return d.at > Time::time + 1e-6; });
        std::vector<Delayed> now(due, delayed.end());
        delayed.erase(due, delayed.end());
        for (auto& d : now)
            if (Object* o = d.obj.get()) Destroy(o);
    }
    FlushDestroyed();
    routines.ResumeEndOfFrame(frame);
    Compact();
}

void World::Destroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive() || obj->destroyPending) return;
    if (FastCast<Transform>(obj)) {
        Log::Warning("the transform of '{}' cannot be destroyed; destroy its object instead", obj->name);
        return;
    }
    if (delay > 0.f) {
        delayed.push_back({Time::time + delay, Ref<Object>(obj)});
        return;
    }
    obj->destroyPending = true;
    // A rectangle or canvas waiting for destruction is no longer found by lookups.
    if (FastCast<Component>(obj)) MarkLayoutChanged();
    destroyQueue.emplace_back(obj);
}

void World::DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (FastCast<Transform>(obj)) {
        Log::Warning("the transform of '{}' cannot be destroyed; destroy its object instead", obj->name);
        return;
    }
    auto* go = FastCast<GameObject>(obj);
    if (!go)
        if (auto* c = FastCast<Component>(obj)) go = c->gameObject;
    // Freeing it now would pull a running routine's or hook's object from under it.
    const bool hookBelow =
        inHook && inHook->gameObject &&
        (obj == inHook || (go == obj && inHook->gameObject->transform->IsChildOf(go->transform)));
    if ((go && RoutineOnStack(go)) || hookBelow) {
        Log::Warning("'{}' destroyed at the end of the frame: its code is running", obj->name);
        Destroy(obj);
        return;
    }
    DestroyNow(obj);
}

void World::FlushDestroyed() {
    while (!destroyQueue.empty()) {
        auto batch = std::move(destroyQueue);
        destroyQueue.clear();
        for (auto& r : batch)
            if (Object* o = r.get()) DestroyNow(o);
    }
}

void World::DestroyNow(Object* obj) {
    if (auto* go = FastCast<GameObject>(obj))
        DestroyGameObjectNow(go);
    else if (auto* c = FastCast<Component>(obj))
        DestroyComponentNow(c, true);
}

// True when a routine of the object (or of its children) has its code on the stack right now.
// Asked from the few routines on the stack, not from the object's components.
static bool RoutineOnStack(const GameObject* go) {
    const World* w = go->world();
    if (!w || !go->transform) return false;
    for (const RoutineState* s : const_cast<World*>(w)->Routines().OnStack()) {
        const GameObject* owner = s->owner ? s->owner->gameObject : nullptr;
        if (owner && owner->transform && owner->transform->IsChildOf(go->transform)) return true;
    }
    return false;
}

void World::DestroyGameObjectNow(GameObject* go) {
    if (go->destroying) return;  // asked again from one of its own OnDestroy hooks
    go->destroying = true;
    go->destroyPending = true;
    // Weak handles: a child's OnDestroy may destroy a sibling at once.
    std::vector<Ref<GameObject>> kids;
    for (Transform* ch : go->transform->children()) kids.emplace_back(ch->gameObject);
    for (auto& k : kids)
        if (GameObject* ch = k.get()) DestroyGameObjectNow(ch);
    if (Transform* p = go->transform->parentPtr) {
        auto& sib = p->childList;
        sib.erase(std::remove(sib.begin(), sib.end(), go->transform), sib.end());
        go->transform->parentPtr = nullptr;
    }
    // Reverse order: the transform, added first, goes last. A hook may add a component: loop
    // until none is left alive.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = go->components.size(); i-- > 0;) {
            if (i >= go->components.size()) continue;
            Component* c = go->components[i].get();
            if (!c->IsAlive()) continue;
            DestroyComponentNow(c, false);
            again = true;
        }
    }
    go->components.clear();
    go->transform = nullptr;
    *go->alive = false;
    const size_t idx = go->worldIndex;
    if (idx < objects.size() && objects[idx].get() == go) {
        ++deadObjects;
        objects[idx].reset();
    }
}

void World::DestroyComponentNow(Component* c, bool detach) {
    if (!c->IsAlive() || c->destroying) return;
    MarkStructureChanged();
    c->destroying = true;
    c->destroyPending = true;
    if (c->onEnableCalled) {
        c->onEnableCalled = false;
        c->OnDisable();
    }
    c->StopAllCoroutines();
    if (c->awoken) c->OnDestroy();
    c->StopAllCoroutines();  // OnDestroy may have started one
    *c->alive = false;
    if (const size_t i = c->worldIndex; i < components.size() && components[i] == c) {
        SetBit(startBits, i, false);
        SetBit(updateBits, i, false);
        SetBit(lateBits, i, false);
        components[i] = nullptr;
        ++deadComponents;
    }
    if (detach && c->gameObject) {
        auto& list = c->gameObject->components;
        // From the back: the newest components are the ones most often taken off again.
        auto it = std::find_if(list.rbegin(), list.rend(), [c](const auto& p) { return p.get() == c; });
        if (it != list.rend()) list.erase(std::next(it).base());  // frees c
    }
}

void Destroy(Object* obj, float delay) {
    if (World* w = World::Current()) w->Destroy(obj, delay);
}

void DestroyImmediate(Object* obj) {
    if (World* w = World::Current()) w->DestroyImmediate(obj);
}

}  // namespace engine
