// Routine timing: when a routine first runs, which clock each wait reads, how often it is
// checked and resumed, and how nested and awaited routines hand over.
#include <stdexcept>

#include "EngineTest.h"
#include "engine/Log.h"

using namespace engine;
using namespace enginetest;

namespace {

using Events = std::vector<std::string>;

// Stamps the event with the current frame, so comparing one list checks order and timing together:
// "r1" noted in frame 2 becomes "r1@2".
void Note(Events* log, const std::string& what) {
    log->push_back(what + "@" + std::to_string(Time::frameCount));
}

Routine TwoFrames(Events* log) {
    Note(log, "r0");
    co_await NextFrame();
    Note(log, "r1");
    co_await NextFrame();
    Note(log, "r2");
}

// r0 lands between start and started because StartCoroutine runs the routine up to its first wait
// before it returns. From frame 2 on, the resumed routine comes after the other host's update,
// although its owner was created first.
TEST_F(WorldTest, RoutineStartedFromStartRunsAtOnceAndResumesAfterTheNextFramesUpdates) {
    Events log;
    Host* owner = MakeHost("owner");
    owner->onStart = [&](Host& h) {
        Note(&log, "start");
        h.StartCoroutine(TwoFrames(&log));
        Note(&log, "started");
    };
    // Created after the owner, so creation order alone would put its Update after the routine.
    Host* other = MakeHost("other");
    other->onUpdate = [&](Host&) { Note(&log, "update"); };
    Step(3);
    EXPECT_EQ(log,
              (Events{"start@1", "r0@1", "started@1", "update@1", "update@2", "r1@2", "update@3", "r2@3"}));
}

Routine WaitThenMark(WaitKind kind, double seconds, long* resumedAt) {
    if (kind == WaitKind::Seconds)
        co_await Seconds(seconds);
    else
        co_await RealSeconds(seconds);
    *resumedAt = Time::frameCount;
}

struct ClockCase {
    const char* name;
    WaitKind kind;
    float scale;         // time scale for the first 30 frames, 1 afterwards
    long expectedFrame;  // frame of the resume; 0: not within 60 frames
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class ClockWaitTest : public WorldTest, public ::testing::WithParamInterface<ClockCase> {};

// The routine starts in frame 1 at time 0.01. At full scale 0.1 s takes ten more frames, so it
// resumes in frame 11; at half scale each frame adds 0.005 s, which takes twenty and gives frame
// 21. With scale 0, frames 2 to 30 add nothing and frames 31 to 40 supply the whole wait.
TEST_P(ClockWaitTest, ResumesOnTheClockItReads) {
    const ClockCase& c = GetParam();
    long resumedAt = 0;
    Host* h = MakeHost();
    h->onStart = [&](Host& self) { self.StartCoroutine(WaitThenMark(c.kind, 0.1, &resumedAt)); };
    Step(1, 0.01f);  // starts at time 0.01
    Time::timeScale = c.scale;
    for (int i = 0; i < 59 && !resumedAt; ++i) {
        if (Frame() == 30) Time::timeScale = 1.f;
        Step(1, 0.01f);
    }
    EXPECT_EQ(resumedAt, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Waits, ClockWaitTest,
                         ::testing::Values(ClockCase{"ScaledAtOne", WaitKind::Seconds, 1.f, 11},
                                           ClockCase{"ScaledAtHalf", WaitKind::Seconds, 0.5f, 21},
                                           // stands still while the scale is 0, then needs its full 0.1 s
                                           ClockCase{"ScaledStandsStillAtZero", WaitKind::Seconds, 0.f, 40},
                                           ClockCase{"RealAtOne", WaitKind::RealSeconds, 1.f, 11},
                                           ClockCase{"RealIgnoresZeroScale", WaitKind::RealSeconds, 0.f, 11},
                                           ClockCase{"RealIgnoresHalfScale", WaitKind::RealSeconds, 0.5f,
                                                     11}),
                         [](const auto& info) { return std::string(info.param.name); });

// Even a wait far shorter than a frame must not end while no scaled time passes. Frames 2 to 601
// leave Time::time at one step; frame 602 is the first to move it, and the wait ends there.
TEST_F(WorldTest, ScaledWaitNeverEndsWhileTimeScaleStaysZero) {
    long resumedAt = 0;
    Host* h = MakeHost();
    h->onStart = [&](Host& self) {
        self.StartCoroutine(WaitThenMark(WaitKind::Seconds, 0.0001, &resumedAt));
    };
    Step();
    Time::timeScale = 0.f;
    Step(600);
    EXPECT_EQ(resumedAt, 0);
    EXPECT_DOUBLE_EQ(Time::time, kDt);
    Time::timeScale = 1.f;
    Step();
    EXPECT_EQ(resumedAt, 602);
}

Routine WaitPredicate(bool until, std::function<bool()> pred, long* resumedAt) {
    if (until)
        co_await Until(std::move(pred));
    else
        co_await While(std::move(pred));
    *resumedAt = Time::frameCount;
}

// Until waits for true and While for false, so the predicate is inverted for the second case and
// both end in frame 5. The count also shows that starting the wait in frame 1 does not call the
// predicate.
TEST_F(WorldTest, UntilAndWhileAreCheckedOncePerFrameFromTheFrameAfterTheStart) {
    for (const bool until : {true, false}) {
        SCOPED_TRACE(until ? "Until" : "While");
        // The old world goes first: assigning straight away would build the new one while the old
        // still exists.
        world.reset();
        world = std::make_unique<World>();
        int calls = 0;
        long resumedAt = 0;
        auto pred = [&calls, until] {
            ++calls;
            const bool reached = Time::frameCount >= 5;
            return until ? reached : !reached;
        };
        Host* h = MakeHost();
        h->onStart = [&](Host& self) { self.StartCoroutine(WaitPredicate(until, pred, &resumedAt)); };
        Step(10);
        EXPECT_EQ(resumedAt, 5);
        EXPECT_EQ(calls, 4);  // frames 2, 3, 4, 5
    }
}

// Has no end, so a finished wait that let the routine carry on at once would spin here within a
// single frame.
Routine CountResumes(int kind, int* count) {
    for (;;) {
        ++*count;
        switch (kind) {
            case 0:
                co_await NextFrame();
                break;
            case 1:
                co_await Seconds(0);
                break;
            case 2:
                co_await RealSeconds(0);
                break;
            case 3:
                co_await Until([] { return true; });
                break;
            case 4:
                co_await While([] { return false; });
                break;
            default:
                co_await EndOfFrame();
                break;
        }
    }
}

TEST_F(WorldTest, AWaitThatIsAlwaysOverStillResumesOncePerFrame) {
    const char* names[] = {"NextFrame",   "Seconds(0)",   "RealSeconds(0)",
                           "Until(true)", "While(false)", "EndOfFrame"};
    int counts[6] = {};
    Host* h = MakeHost();
    h->onStart = [&](Host& self) {
        for (int k = 0; k < 6; ++k) self.StartCoroutine(CountResumes(k, &counts[k]));
    };
    Step(10);
    // The first pass runs in frame 1, then frames 2 to 10 give nine more, so 10. EndOfFrame can
    // already end in frame 1 and so reaches 11.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(counts[k], 1 + (k == 5 ? 10 : 9)) << names[k];
}

Routine Finisher(Events* log) {
    co_await NextFrame();
    Note(log, "b-end");
}

// Takes a pointer because the handle is still empty when this routine starts; it is read after the
// first wait, when onStart has filled it in.
Routine AwaitsHandle(Events* log, Coroutine* other) {
    co_await NextFrame();
    Note(log, "a-waits");
    co_await *other;
    Note(log, "a-after");
}

// The waiter is started first and so has its turn before b. In frame 2 it begins to wait, then b
// ends; its next turn is in frame 3.
TEST_F(WorldTest, RoutineAwaitingAHandleThatEndsInTheSameFrameResumesNextFrameNotTwice) {
    Events log;
    Coroutine b;
    Host* h = MakeHost();
    h->onStart = [&](Host& self) {
        self.StartCoroutine(AwaitsHandle(&log, &b));  // before b in the list
        b = self.StartCoroutine(Finisher(&log));
    };
    Step(4);
    EXPECT_EQ(log, (Events{"a-waits@2", "b-end@2", "a-after@3"}));
}

Routine Child(Events* log, int frames) {
    Note(log, "child-begin");
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    Note(log, "child-end");
}

Routine Parent(Events* log, int childFrames) {
    Note(log, "parent-begin");
    co_await Child(log, childFrames);
    Note(log, "parent-after");
    co_await NextFrame();
    Note(log, "parent-end");
}

// A child with no waits runs from begin to end inside the parent's co_await, all in frame 1. With
// two waits it ends in frame 3, and the parent goes on in that same frame rather than one later.
TEST_F(WorldTest, NestedRoutineHandsBackInTheFrameItEnds) {
    struct Case {
        int childFrames;
        Events expected;
    };
    const Case cases[] = {
        {0, {"parent-begin@1", "child-begin@1", "child-end@1", "parent-after@1", "parent-end@2"}},
        {2, {"parent-begin@1", "child-begin@1", "child-end@3", "parent-after@3", "parent-end@4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.childFrames);
        world.reset();
        world = std::make_unique<World>();
        Events log;
        Host* h = MakeHost();
        h->onStart = [&](Host& self) { self.StartCoroutine(Parent(&log, c.childFrames)); };
        Step(6);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(h->RunningRoutines(), 0);
    }
}

// --- stopping ---

Routine GuardedChild(int* destroyed, int* after, Component* stopper) {
    // The guard is a local of the routine, so its count goes up when the frame is destroyed,
    // whether the routine ended or was stopped.
    FrameGuard g(destroyed);
    co_await NextFrame();
    // Stops the owner's routines from inside one of them, so this frame is still running and can
    // go only at the wait below.
    if (stopper) stopper->StopAllCoroutines();
    co_await NextFrame();
    ++*after;
    co_await Seconds(100);
}

Routine GuardedParent(int* destroyed, int* after, Component* stopper) {
    FrameGuard g(destroyed);
    co_await GuardedChild(destroyed, after, stopper);
    ++*after;
}

Routine AwaitOther(int* destroyed, int* after, Coroutine other) {
    FrameGuard g(destroyed);
    co_await other;
    ++*after;
}

TEST_F(WorldTest, StopAllCoroutinesEndsRoutinesAtOnceIncludingOnesAwaitingOthers) {
    int destroyed = 0, after = 0;
    Host* h = MakeHost();
    Coroutine parent, waiter;
    h->onStart = [&](Host& self) {
        parent = self.StartCoroutine(GuardedParent(&destroyed, &after, nullptr));
        waiter = self.StartCoroutine(AwaitOther(&destroyed, &after, parent));
    };
    // Two frames bring the child past its first wait to the one just before ++*after, so another
    // resume would show in the count.
    Step(2);
    ASSERT_TRUE(parent.IsRunning());
    ASSERT_EQ(h->RunningRoutines(), 3);  // parent, its nested child, the waiter
    h->StopAllCoroutines();
    // At once: every frame is gone before the next step.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(h->RunningRoutines(), 0);
    EXPECT_FALSE(parent.IsRunning());
    EXPECT_FALSE(waiter.IsRunning());
    Step(10);
    EXPECT_EQ(after, 0);
}

// The child's stop also takes in the parent suspended on it, so two frames are destroyed by the
// end of frame 2 and neither reaches its ++*after.
TEST_F(WorldTest, StopAllCoroutinesFromInsideANestedChildEndsItAtItsNextWait) {
    int destroyed = 0, after = 0;
    Host* h = MakeHost();
    h->onStart = [&](Host& self) { self.StartCoroutine(GuardedParent(&destroyed, &after, &self)); };
    Step(2);  // child stops everything in frame 2, then suspends
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(h->RunningRoutines(), 0);
    Step(5);
    EXPECT_EQ(after, 0);
}

TEST_F(WorldTest, StopCoroutineOfAParentEndsItsNestedChildToo) {
    int destroyed = 0, after = 0;
    Host* h = MakeHost();
    Coroutine parent;
    h->onStart = [&](Host& self) {
        parent = self.StartCoroutine(GuardedParent(&destroyed, &after, nullptr));
    };
    Step(1);
    h->StopCoroutine(parent);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(h->RunningRoutines(), 0);
    Step(5);
    EXPECT_EQ(after, 0);
}

// me is a pointer because the handle is assigned only when StartCoroutine returns, which is after
// this routine's first segment has run.
Routine StopsItself(Component* self, Coroutine* me, int* destroyed, Events* log) {
    FrameGuard g(destroyed);
    co_await NextFrame();
    self->StopCoroutine(*me);
    Note(log, "after-stop");  // runs: the stop takes effect at the next wait
    co_await NextFrame();
    Note(log, "never");
}

TEST_F(WorldTest, RoutineStoppingItselfEndsAtItsNextWait) {
    int destroyed = 0;
    Events log;
    Coroutine me;
    Host* h = MakeHost();
    h->onStart = [&](Host& self) { me = self.StartCoroutine(StopsItself(&self, &me, &destroyed, &log)); };
    Step(4);
    EXPECT_EQ(log, (Events{"after-stop@2"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(me.IsRunning());
}

// The routines have different owners, so stopping a's leaves the waiter alive. The target is
// stopped at its first wait, before its own ++*after, so the 1 can come only from the waiter.
TEST_F(WorldTest, AwaitingARoutineThatIsStoppedReleasesTheWaiterNextFrame) {
    int destroyed = 0, after = 0;
    Host* a = MakeHost("a");
    Host* b = MakeHost("b");
    Coroutine target, waiter;
    a->onStart = [&](Host& self) { target = self.StartCoroutine(GuardedChild(&destroyed, &after, nullptr)); };
    b->onStart = [&](Host& self) { waiter = self.StartCoroutine(AwaitOther(&destroyed, &after, target)); };
    Step(1);
    a->StopAllCoroutines();
    EXPECT_EQ(after, 0);
    Step(1);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(waiter.IsRunning());
}

// A local whose destructor stops every routine of the owner, the one it lives in included.
struct StopsOwnerOnExit {
    Component* owner;
    int* destroyed;
    ~StopsOwnerOnExit() {
        ++*destroyed;
        owner->StopAllCoroutines();
    }
};

Routine WithStoppingLocal(Component* owner, int* destroyed) {
    StopsOwnerOnExit local{owner, destroyed};
    co_await Seconds(10);
}

// Each local's destructor calls StopAllCoroutines again while the outer call is still under way. A
// total of 3 shows that no frame was skipped or destroyed twice; the last steps check that the
// world still runs.
TEST_F(WorldTest, StoppingFromAFrameBeingDestroyedEndsEachRoutineOnce) {
    int destroyed = 0;
    Host* h = MakeHost();
    h->onStart = [&](Host& self) {
        for (int i = 0; i < 3; ++i) self.StartCoroutine(WithStoppingLocal(&self, &destroyed));
    };
    Step(2);
    h->StopAllCoroutines();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(h->RunningRoutines(), 0);
    Step(2);
}

Routine Throws(int* destroyed) {
    FrameGuard g(destroyed);
    co_await NextFrame();
    throw std::runtime_error("boom");
}

// The waiter is started after the thrower, so its turn in frame 2 comes after the exception and it
// is released in that same frame. Both guards count: one routine ended by throwing, the other by
// finishing.
TEST_F(WorldTest, RoutineEndedByAnExceptionIsLoggedAndReleasesWaiters) {
    int destroyed = 0, after = 0;
    engine::LogCapture capture;
    Host* h = MakeHost();
    Coroutine thrower;
    h->onStart = [&](Host& self) {
        thrower = self.StartCoroutine(Throws(&destroyed));
        self.StartCoroutine(AwaitOther(&destroyed, &after, thrower));
    };
    Step(2);
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_FALSE(thrower.IsRunning());
    EXPECT_EQ(after, 1);
    EXPECT_EQ(destroyed, 2);
}

}  // namespace
