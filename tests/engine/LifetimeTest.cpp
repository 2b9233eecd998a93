// Object lifetime: destruction at the end of the frame, weak handles, routines dying with their
// owner, deactivation, and the guards around destroying an object whose code is running.
#include "EngineTest.h"
#include "engine/Log.h"

using namespace engine;
using namespace enginetest;

namespace {

// The loop never returns, so the guard counts only when the frame is torn down from outside. The
// first run up to the wait does not add to resumes.
Routine Forever(int* destroyed, int* resumes) {
    FrameGuard g(destroyed);
    for (;;) {
        co_await NextFrame();
        ++*resumes;
    }
}

// The Ref is a weak handle kept in the routine's frame, so watching the target does not keep it
// alive. Each frame adds one entry.
Routine WatchAtEndOfFrame(Ref<GameObject> target, std::vector<bool>* seen) {
    for (;;) {
        co_await EndOfFrame();
        seen->push_back(static_cast<bool>(target));
    }
}

TEST_F(WorldTest, DestroyTakesEffectAtTheEndOfTheFrameAndTakesChildrenAndTheirRoutines) {
    Host* parent = MakeHost("parent");
    Host* child = MakeHost("child", parent->transform());
    Host* grandchild = MakeHost("grandchild", child->transform());
    Host* later = MakeHost("later");  // updates after the destroy call in the same frame
    Host* watcher = MakeHost("watcher");
    int destroyed = 0, resumes = 0;
    for (Host* h : {parent, child, grandchild})
        h->onStart = [&](Host& self) { self.StartCoroutine(Forever(&destroyed, &resumes)); };
    std::vector<bool> seenAtEnd;
    const Ref<GameObject> refParent(parent->gameObject), refGrand(grandchild->gameObject);
    const Ref<Host> refChildComp(child);
    watcher->onStart = [&](Host& self) { self.StartCoroutine(WatchAtEndOfFrame(refParent, &seenAtEnd)); };
    Step(2);
    // The first Step starts the three routines and takes them to their first wait; the second
    // resumes each once, which makes 3.
    ASSERT_EQ(resumes, 3);

    bool aliveLaterInFrame = false;
    parent->onUpdate = [&](Host& self) {
        Destroy(self.gameObject);
        Destroy(self.gameObject);  // a second call changes nothing
        // Clearing the hook destroys the lambda that is running, so this comes last and no capture
        // is used after it.
        self.onUpdate = nullptr;
    };
    // The handle still resolves after Destroy; only the pending mark shows what is coming.
    later->onUpdate = [&](Host&) { aliveLaterInFrame = refParent && refParent->IsDestroyPending(); };
    Step();
    EXPECT_TRUE(aliveLaterInFrame);
    EXPECT_EQ(resumes, 6);  // the routines still ran in the frame of the call
    // The two earlier frames gave true each. In the third the object is removed before the watcher
    // resumes, hence false.
    EXPECT_EQ(seenAtEnd, (std::vector<bool>{true, true, false}));  // gone before end-of-frame routines
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refGrand);
    EXPECT_EQ(refChildComp, nullptr);
    EXPECT_EQ(destroyed, 3);
    // Only later and watcher are left.
    EXPECT_EQ(world->ObjectCount(), 2u);
    Step(3);
    EXPECT_EQ(resumes, 6);
}

TEST_F(WorldTest, OnDestroyRunsOnceHoweverDestructionIsAsked) {
    struct Case {
        const char* name;
        std::function<void(Host*)> destroy;
    };
    // Each entry gets a host that has already started and asks for its destruction along
    // overlapping paths: pending twice, pending then immediate, or again from inside an OnDestroy
    // that is already running.
    const Case cases[] = {
        {"Destroy twice",
         [](Host* h) {
             Destroy(h->gameObject);
             Destroy(h->gameObject);
         }},
        {"Destroy component then object",
         [](Host* h) {
             Destroy(h);
             Destroy(h->gameObject);
         }},
        {"Destroy then DestroyImmediate",
         [](Host* h) {
             Destroy(h->gameObject);
             DestroyImmediate(h->gameObject);
         }},
        {"DestroyImmediate from its own OnDestroy",
         [](Host* h) {
             h->onDestroy = [](Host& self) { DestroyImmediate(self.gameObject); };
             DestroyImmediate(h->gameObject);
         }},
        {"object destroyed at once from a sibling component's OnDestroy",
         [](Host* h) {
             Host* sibling = h->gameObject->AddComponent<Host>();
             sibling->onDestroy = [](Host& self) { DestroyImmediate(self.gameObject); };
             Destroy(h->gameObject);
         }},
        {"parent destroyed at once from its child's OnDestroy",
         [](Host* h) {
             auto* kid = GameObject::Create("kid", h->transform())->AddComponent<Host>();
             // h is captured by value because the hook runs after this outer lambda has returned,
             // when a reference to its parameter would dangle.
             kid->onDestroy = [h](Host&) { DestroyImmediate(h->gameObject); };
             Destroy(h->gameObject);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old World is destroyed before the new one is built. A plain assignment would
        // construct the second while the first still lived, and World::Current() serves one at a
        // time.
        world.reset();
        world = std::make_unique<World>();
        Host* h = MakeHost();
        int calls = 0;
        h->destroyCounter = &calls;
        Step();
        c.destroy(h);
        Step();
        EXPECT_EQ(calls, 1);
        // Also covers the sibling and the kid, which the call counter does not see.
        EXPECT_EQ(world->ObjectCount(), 0u);
    }
}

TEST_F(WorldTest, DelayedDestroyWaitsForScaledTime) {
    Host* h = MakeHost();
    const Ref<GameObject> ref(h->gameObject);
    Step();
    Destroy(h->gameObject, 0.1f);  // due once 0.1 s of scaled time has passed
    Time::timeScale = 0.f;
    // Half a second of frames at scale 0 adds no scaled time, so the delay does not advance.
    Step(30);
    EXPECT_TRUE(ref);
    Time::timeScale = 1.f;
    // Five frames of 1/60 s make about 0.083 s, short of 0.1; the sixth reaches it.
    Step(5);
    EXPECT_TRUE(ref);
    Step(1);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, DeactivatingStopsTheRoutinesOfItsComponentsAndChildrenForGood) {
    Host* parent = MakeHost("parent");
    Host* child = MakeHost("child", parent->transform());
    int destroyed = 0, resumes = 0;
    for (Host* h : {parent, child})
        h->onStart = [&](Host& self) { self.StartCoroutine(Forever(&destroyed, &resumes)); };
    Step(2);
    ASSERT_EQ(resumes, 2);
    parent->gameObject->SetActive(false);
    EXPECT_EQ(destroyed, 2);  // at once
    EXPECT_EQ(parent->disableCalls, 1);
    EXPECT_EQ(child->disableCalls, 1);
    EXPECT_FALSE(child->gameObject->activeInHierarchy());
    // The child's own flag stays on; it is inactive only through its parent. Switching the parent
    // back on is therefore enough to bring it back.
    EXPECT_TRUE(child->gameObject->activeSelf());
    EXPECT_FALSE(child->StartCoroutine(Forever(&destroyed, &resumes)));  // nothing starts inactive
    Step(3);
    parent->gameObject->SetActive(true);
    Step(3);
    // This also shows that Start does not run a second time on reactivation: it would launch new
    // routines and push resumes past 2.
    EXPECT_EQ(resumes, 2);
    EXPECT_EQ(parent->RunningRoutines() + child->RunningRoutines(), 0);
}

// A running frame cannot be freed while its code executes, so switching off its own object lets it
// go on to the next co_await. There it ends, the guard counts it, and the line after the wait is
// never reached.
Routine DeactivatesOwnObject(GameObject* go, int* destroyed, int* after) {
    FrameGuard g(destroyed);
    co_await NextFrame();
    go->SetActive(false);
    co_await NextFrame();
    ++*after;
}

TEST_F(WorldTest, RoutineDeactivatingItsOwnObjectEndsAtItsNextWait) {
    int destroyed = 0, after = 0;
    Host* h = MakeHost();
    h->onStart = [&](Host& self) {
        self.StartCoroutine(DeactivatesOwnObject(self.gameObject, &destroyed, &after));
    };
    Step(2);
    EXPECT_EQ(destroyed, 1);
    h->gameObject->SetActive(true);
    Step(3);
    EXPECT_EQ(after, 0);
}

// The probe is passed by pointer and belongs to the test, so it can be read again after the
// routine is gone.
Routine DestroysOwnObjectAtOnce(GameObject* go, Ref<GameObject>* probe, bool* stillThere) {
    co_await NextFrame();
    DestroyImmediate(go);
    *stillThere = static_cast<bool>(*probe);  // its object must not vanish under its feet
    co_await NextFrame();
}

TEST_F(WorldTest, DestroyImmediateOfAnObjectWhoseCodeRunsWaitsForTheEndOfTheFrame) {
    {
        SCOPED_TRACE("from its routine");
        Host* h = MakeHost();
        Ref<GameObject> probe(h->gameObject);
        bool stillThere = false;
        h->onStart = [&](Host& self) {
            self.StartCoroutine(DestroysOwnObjectAtOnce(self.gameObject, &probe, &stillThere));
        };
        Step(2);
        EXPECT_TRUE(stillThere);
        EXPECT_FALSE(probe);
    }
    {
        SCOPED_TRACE("from the Update of a child");
        Host* parent = MakeHost("parent");
        Host* child = MakeHost("child", parent->transform());
        Ref<GameObject> probe(parent->gameObject);
        bool stillThere = false;
        child->onUpdate = [&](Host& self) {
            // Destroying the parent would take the child with it, and the child's Update is on the
            // stack. Running code anywhere below the target is therefore enough to put the
            // destruction off.
            DestroyImmediate(probe.get());
            stillThere = static_cast<bool>(probe) && self.gameObject != nullptr;
            self.onUpdate = nullptr;
        };
        Step();
        EXPECT_TRUE(stillThere);
        EXPECT_FALSE(probe);
    }
    {
        SCOPED_TRACE("of another object: at once");
        Host* a = MakeHost("a");
        Host* b = MakeHost("b");
        Ref<GameObject> probe(b->gameObject);
        bool goneInFrame = false;
        a->onUpdate = [&](Host& self) {
            // Here b is not above the running a, so nothing on the stack depends on it and the
            // handle is empty on the next line.
            DestroyImmediate(probe.get());
            goneInFrame = !probe;
            // a lives on beyond this block while its hook refers to the block's locals, so the
            // hook has to go now.
            self.onUpdate = nullptr;
        };
        Step();
        EXPECT_TRUE(goneInFrame);
    }
}

TEST_F(WorldTest, TransformCannotBeDestroyedOnItsOwn) {
    LogCapture log;
    Host* h = MakeHost();
    Destroy(h->transform());
    DestroyImmediate(h->transform());
    // A destruction that had been queued by mistake would take effect in this frame, so the checks
    // come after it.
    Step();
    ASSERT_NE(h->transform(), nullptr);
    EXPECT_TRUE(h->transform()->IsAlive());
    EXPECT_TRUE(log.Contains("cannot be destroyed"));
}

TEST_F(WorldTest, StartWaitsUntilTheComponentIsActiveAndEnabled) {
    Host* h = MakeHost();
    int starts = 0, updates = 0;
    h->onStart = [&](Host&) { ++starts; };
    h->onUpdate = [&](Host&) { ++updates; };
    h->SetEnabled(false);
    Step(3);
    EXPECT_EQ(starts, 0);
    h->SetEnabled(true);
    Step(2);
    EXPECT_EQ(starts, 1);
    // Both frames after enabling count, so Start and the first Update fall in the same frame.
    EXPECT_EQ(updates, 2);
}

TEST_F(WorldTest, SystemsMayRegisterSystemsWhileTheyRun) {
    std::vector<std::string> ran;
    // A raw pointer is needed by the teardown hook: reset() empties the unique_ptr before it
    // deletes the World, so world.get() would give null there.
    World* w = world.get();
    // A module attaching on first use from inside another system's pass.
    bool attached = false;
    w->AddLateSystem([&ran, &attached, w] {
        ran.push_back("first");
        // exchange returns the old value, so the eight systems are added in the first pass only
        // and the list does not grow each frame.
        if (!std::exchange(attached, true))
            for (int i = 0; i < 8; ++i) w->AddLateSystem([&ran] { ran.push_back("added"); });
    });
    bool inputAttached = false;
    w->AddInputSystem([&ran, &inputAttached, w] {
        if (!std::exchange(inputAttached, true)) w->AddInputSystem([&ran] { ran.push_back("input added"); });
    });
    int teardowns = 0;
    w->AddTeardown([&teardowns, w] {
        ++teardowns;
        w->AddTeardown([&teardowns] { ++teardowns; });
    });
    Step();
    // One added input system, the first late system and its eight additions make 10. The second
    // frame runs the same ten again, giving 20.
    EXPECT_EQ(ran.size(), 10u);  // the added ones run in the pass that added them
    EXPECT_EQ(ran[0], "input added");
    Step();
    EXPECT_EQ(ran.size(), 20u);
    world.reset();
    // The teardown registered during teardown is run as well, so the count is 2, not 1.
    EXPECT_EQ(teardowns, 2);
    world = std::make_unique<World>();
}

TEST_F(WorldTest, WorldTeardownEndsRoutinesAndCallsOnDestroy) {
    int destroyed = 0, resumes = 0, onDestroy = 0;
    Host* h = MakeHost();
    h->destroyCounter = &onDestroy;
    h->onStart = [&](Host& self) { self.StartCoroutine(Forever(&destroyed, &resumes)); };
    h->onDestroy = [&](Host& self) {
        // The refused routine never enters its body: its guard would otherwise have raised
        // destroyed above the 1 expected below.
        EXPECT_FALSE(self.StartCoroutine(Forever(&destroyed, &resumes)));  // nothing starts at teardown
    };
    Step(2);
    world.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(onDestroy, 1);
    EXPECT_EQ(World::Current(), nullptr);
    world = std::make_unique<World>();
}

}  // namespace
