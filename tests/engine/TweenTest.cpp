// Tweens: easing curves, timing against the routine clock, completion, killing, targets that
// die, sequences, loops, shakes and the per-world registry.
#include <cmath>

#include "EngineTest.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"

using namespace engine;
using namespace enginetest;

namespace {

// --- easing ---

constexpr Ease kAllEases[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

// The ends are compared exactly, since a finished tween must land on its target and not a rounding
// error away. Inputs outside 0 to 1 give the value of the nearer end.
TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(Easing::Evaluate(e, 0.f), 0.f);
        EXPECT_EQ(Easing::Evaluate(e, 1.f), 1.f);
        EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.f);
        EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.f);
        // Near the ends the curve is near the ends: no jump (elastic and back stay within their swing).
        EXPECT_NEAR(Easing::Evaluate(e, 1e-6f), 0.f, 0.01f);
        EXPECT_NEAR(Easing::Evaluate(e, 1.f - 1e-6f), 1.f, 0.01f);
    }
}

// InOutQuad at 0.25 gives 2 · 0.0625 = 0.125 and at 0.75 the mirror value 0.875; InOutQuart at
// 0.25 gives 8 / 256 = 1/32. OutBounce is sampled at 1 / 2.75, where it first touches 1.
TEST(Easing, CurvesHaveTheirShape) {
    struct Case {
        Ease e;
        float t, expected;
    };
    // Values of the curves' definitions: quad t², cubic t³, quart t⁴, circle 1 − √(1 − t²).
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 2.f * 0.25f * 0.25f},
        {Ease::InOutQuad, 0.75f, 1.f - 2.f * 0.25f * 0.25f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutQuart, 0.25f, 8.f * std::pow(0.25f, 4.f)},
        {Ease::InOutQuart, 0.5f, 0.5f},
        {Ease::InOutCirc, 0.25f, (1.f - std::sqrt(1.f - 0.25f)) / 2.f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::OutBounce, 1.f / 2.75f, 1.f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.e, c.t), c.expected, 1e-5f) << static_cast<int>(c.e) << " at " << c.t;
    // Overshooting curves go past 1 on the way.
    float maxBack = 0.f, maxElastic = 0.f;
    for (int i = 1; i < 100; ++i) {
        maxBack = std::max(maxBack, Easing::Evaluate(Ease::OutBack, i / 100.f));
        maxElastic = std::max(maxElastic, Easing::Evaluate(Ease::OutElastic, i / 100.f));
    }
    EXPECT_GT(maxBack, 1.05f);
    EXPECT_GT(maxElastic, 1.1f);
    // In-out curves are symmetric about the middle.
    for (Ease e : {Ease::InOutQuad, Ease::InOutQuart, Ease::InOutCubic, Ease::InOutCirc, Ease::InOutSine})
        EXPECT_NEAR(Easing::Evaluate(e, 0.3f) + Easing::Evaluate(e, 0.7f), 1.f, 1e-5f) << static_cast<int>(e);
}

// --- timing and completion ---

void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tol) << "component " << k;
}

// This helper and the next two write down the frame in which their wait ended, so that waits of
// different kinds can be compared by frame number.
Routine AwaitTween(Tween t, long* at) {
    co_await t;
    *at = Time::frameCount;
}
Routine AwaitSeconds(double s, long* at) {
    co_await Seconds(s);
    *at = Time::frameCount;
}
Routine AwaitWaitForCompletion(Tween t, long* at) {
    co_await t.WaitForCompletion();
    *at = Time::frameCount;
}

// At 60 frames a second 0.2 s is 12 frames. The tween and the waits are made in frame 1, so the
// tween's callback, the Seconds wait and both ways of awaiting the tween must all report frame 13.
TEST_F(WorldTest, MoveReachesItsTargetInTheFrameASecondsWaitEndsAndWakesItsAwaiterThere) {
    Host* mover = MakeHost("mover");
    Host* other = MakeHost("other");
    mover->transform()->localPosition = Vector3(0.f);
    long completedAt = 0, secondsAt = 0, awaitedAt = 0, waitForAt = 0;
    int completions = 0;
    Tween tween;
    mover->onUpdate = [&](Host& self) {
        tween = Tween::Move(self.transform(), Vector3(10.f, 0.f, 0.f), 0.2f)
                    .SetEase(Ease::Linear)
                    .OnComplete([&] {
                        ++completions;
                        completedAt = Frame();
                    });
        self.StartCoroutine(AwaitSeconds(0.2, &secondsAt));
        other->StartCoroutine(AwaitTween(tween, &awaitedAt));
        other->StartCoroutine(AwaitWaitForCompletion(tween, &waitForAt));
        // Clears the hook after its first run; otherwise each update would start another tween and
        // more waits.
        self.onUpdate = nullptr;
    };
    Step();  // frame 1: made, shows its start
    EXPECT_EQ(mover->transform()->localPosition.x, 0.f);
    Step(6);  // 0.1 s in
    EXPECT_NEAR(mover->transform()->localPosition.x, 5.f, 1e-3f);
    Step(6);
    EXPECT_EQ(completedAt, 13);
    EXPECT_EQ(secondsAt, 13);
    EXPECT_EQ(awaitedAt, 13);
    EXPECT_EQ(waitForAt, 13);
    EXPECT_EQ(mover->transform()->localPosition, Vector3(10.f, 0.f, 0.f));  // exactly
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsActive());
    Step(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// The delay of 0.05 s is three frames; the 0.2 s tween is then half way after six more and done
// after twelve. For the two moves, a start read during the first two frames would be taken from
// the false position (5, 5, 0) and fail the checks.
TEST_F(WorldTest, TransformTweensStartFromWhereTheTargetIsWhenTheyStart) {
    struct Case {
        const char* name;
        std::function<Tween(Transform*)> make;
        std::function<Vector3(Transform*)> read;
        Vector3 start, end;
    };
    // Each row reads back the property its tween drives. The first uses world positions: the
    // parent stands at (1, 1, 0), so a child at local zero starts there, passes (2, 2.5, 0) half
    // way and ends at (3, 4, 0).
    const Case cases[] = {
        {"Move (world, under a moved parent)",
         [](Transform* t) { return Tween::Move(t, Vector3(3, 4, 0), 0.2f); },
         [](Transform* t) { return t->position(); }, Vector3(1, 1, 0), Vector3(3, 4, 0)},
        {"LocalMove", [](Transform* t) { return Tween::LocalMove(t, Vector3(3, 4, 0), 0.2f); },
         [](Transform* t) { return t->localPosition; }, Vector3(0, 0, 0), Vector3(3, 4, 0)},
        {"Scale", [](Transform* t) { return Tween::Scale(t, 2.f, 0.2f); },
         [](Transform* t) { return t->localScale; }, Vector3(1), Vector3(2)},
        {"Rotate", [](Transform* t) { return Tween::Rotate(t, Vector3(0, 0, 90), 0.2f); },
         [](Transform* t) { return t->eulerAngles(); }, Vector3(0), Vector3(0, 0, 90)},
        {"LocalRotate", [](Transform* t) { return Tween::LocalRotate(t, Vector3(0, 0, -45), 0.2f); },
         [](Transform* t) { return t->localEulerAngles; }, Vector3(0), Vector3(0, 0, -45)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = world->CreateGameObject("parent");
        parent->transform->localPosition = Vector3(1, 1, 0);
        Transform* t = world->CreateGameObject("t", parent->transform)->transform;
        Tween tw = c.make(t).SetEase(Ease::Linear).SetDelay(0.05f);
        t->localPosition = Vector3(5, 5, 0);  // moved away during the delay...
        Step(2);
        t->localPosition = Vector3(0);  // ...and back before the tween starts
        Step(1);                        // the delay ends: the start is read now
        ExpectNear(c.read(t), c.start, 1e-5f);
        Step(6);  // half way
        ExpectNear(c.read(t), (c.start + c.end) / 2.f, 1e-3f);
        Step(6);
        ExpectNear(c.read(t), c.end, 1e-4f);
        EXPECT_TRUE(tw.IsComplete());
        Destroy(parent);
        Step();
    }
}

// After 30 frames, half of the 1 s tween, the value is near 50. A plain kill leaves it there and
// fires nothing; a completing kill writes the end value 100 and fires OnComplete before Kill
// returns.
TEST_F(WorldTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        float value = -1.f;
        int completions = 0;
        Tween t =
            Tween::Value(0.f, 100.f, 1.f, [&](float v) { value = v; }).SetEase(Ease::Linear).OnComplete([&] {
                ++completions;
            });
        Step(30);
        EXPECT_NEAR(value, 50.f, 0.01f);
        t.Kill(complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(t.IsComplete(), complete);
        EXPECT_EQ(completions, complete ? 1 : 0);
        if (complete)
            EXPECT_EQ(value, 100.f);
        else
            EXPECT_NEAR(value, 50.f, 0.01f);
        const float after = value;
        Step(60);
        EXPECT_EQ(value, after);
        EXPECT_EQ(completions, complete ? 1 : 0);
    }
}

Routine AwaitAndMark(Tween t, bool* resumed) {
    co_await t;
    *resumed = true;
}

// Three ways of being tied to the object: a direct transform tween, a sequence in which just one
// part has the target, and a value tween given one by SetTarget. All three end without OnComplete,
// yet the routine awaiting the sequence is released.
TEST_F(WorldTest, TweenOfADestroyedTargetStopsQuietlyAndReleasesItsAwaiter) {
    Host* target = MakeHost("target");
    Host* watcher = MakeHost("watcher");
    int completions = 0, updates = 0;
    Tween move = Tween::Move(target->transform(), Vector3(5, 0, 0), 1.f).OnComplete([&] { ++completions; });
    Sequence seq = Sequence::Create();
    seq.Append(Tween::Scale(target->transform(), 3.f, 0.5f)).Append(Tween::Delay(0.5f)).OnComplete([&] {
        ++completions;
    });
    Tween value = Tween::Value(0, 1, 1.f, [&](float) { ++updates; }).SetTarget(target->gameObject);
    bool resumed = false;
    watcher->StartCoroutine(AwaitAndMark(seq, &resumed));
    Step(10);
    // Taken before Destroy, so the one extra update allowed below is that of the frame in which
    // the object was still there.
    const int updatesBefore = updates;
    Destroy(target->gameObject);
    Step();  // destroyed at the end of this frame; the tweens notice in the next
    Step();
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_TRUE(resumed);
    Step(100);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, updatesBefore + 1);  // the frame that ended with the destruction still ran it
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// A sequence counts as one tween, and one part aimed at the object is enough to have all of it
// killed, its part on b included. onB has no part on a and survives.
TEST_F(WorldTest, KillAllOfATargetFindsItsTweensThroughObjectOrComponentAndInSequences) {
    Host* a = MakeHost("a");
    Host* b = MakeHost("b");
    Tween onA = Tween::LocalMove(a->transform(), Vector3(1), 1.f);
    Tween onB = Tween::LocalMove(b->transform(), Vector3(1), 1.f);
    Sequence mixed = Sequence::Create();
    mixed.Append(Tween::Scale(b->transform(), 2.f, 0.5f)).Append(Tween::Scale(a->transform(), 2.f, 0.5f));
    Tween free = Tween::Delay(1.f);
    Step();
    EXPECT_TRUE(Tween::IsTweening(a->gameObject));
    EXPECT_EQ(Tween::KillAll(a->gameObject), 2);  // onA and the sequence
    EXPECT_FALSE(onA.IsActive());
    EXPECT_FALSE(mixed.IsActive());
    EXPECT_TRUE(onB.IsActive());
    EXPECT_TRUE(free.IsActive());
    EXPECT_FALSE(Tween::IsTweening(a->transform()));
    // Just onB is left on b, as the sequence is already gone. The completing kill puts it at its
    // end, so the position is exactly Vector3(1), and the untargeted delay is the one still
    // active.
    EXPECT_EQ(Tween::KillAll(b->transform(), true), 1);  // through the component
    EXPECT_EQ(b->transform()->localPosition, Vector3(1));
    EXPECT_EQ(Tween::ActiveCount(), 1);
}

// 30 frames of unscaled time cover the 0.5 s, so the unscaled tween completes while the scaled one
// still shows its start.
TEST_F(WorldTest, UnscaledTweensRunWhileTimeStandsStill) {
    float scaled = 0.f, unscaled = 0.f;
    Tween::Value(0, 1, 0.5f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tween u = Tween::Value(0, 1, 0.5f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
    Time::timeScale = 0.f;
    Step(30);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_EQ(unscaled, 1.f);
    EXPECT_TRUE(u.IsComplete());
}

// --- sequences ---

TEST_F(WorldTest, SequencePlaysItsTweensOnOneTimelineWithCallbacksInOrder) {
    Host* h = MakeHost();
    Transform* t = h->transform();
    std::vector<std::string> events;
    auto note = [&](const char* what) {
        events.push_back(std::string(what) + "@" + std::to_string(Frame()));
    };
    float joined = 0.f;
    Sequence s = Sequence::Create();
    // Append puts a part at the current end, Join beside the last appended one: move 0 to 0.2 s,
    // scale and value 0.2 to 0.3 s, interval to 0.4 s. InsertCallback takes an absolute time and
    // here leaves the length alone. Callbacks at 0.05, 0.2 and 0.4 s fall in frames 3, 12 and 24.
    s.Append(
         Tween::LocalMove(t, Vector3(6, 0, 0), 0.2f).SetEase(Ease::Linear).OnComplete([&] { note("move"); }))
        .AppendCallback([&] { note("between"); })
        .Append(Tween::Scale(t, 3.f, 0.1f).SetEase(Ease::Linear))
        .Join(Tween::Value(0, 1, 0.1f, [&](float v) { joined = v; }).SetEase(Ease::Linear))
        .AppendInterval(0.1f)
        .InsertCallback(0.05f, [&] { note("early"); })
        .OnComplete([&] { note("done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 0.4f);
    Step(6);  // 0.1 s
    EXPECT_NEAR(t->localPosition.x, 3.f, 1e-3f);
    EXPECT_EQ(t->localScale, Vector3(1));
    Step(9);  // 0.25 s: move done, scale half way, from where the move left it
    EXPECT_EQ(t->localPosition.x, 6.f);
    EXPECT_NEAR(t->localScale.x, 2.f, 1e-3f);
    EXPECT_NEAR(joined, 0.5f, 1e-3f);
    Step(9);
    // The move's own OnComplete and the callback appended after it fall in one frame; their order
    // in the list must follow the order on the timeline.
    EXPECT_EQ(events, (std::vector<std::string>{"early@3", "move@12", "between@12", "done@24"}));
    EXPECT_EQ(t->localScale, Vector3(3));
    EXPECT_FALSE(s.IsActive());
}

// The ease on the sequence bends its time, while each part keeps its own. At a quarter of the run
// the timeline stands at 0.6 / 32 = 0.01875 s, so the move shows 8 · 0.01875 / 0.3 = 0.5 rather
// than the 4 of a linear run.
TEST_F(WorldTest, SequenceEaseShapesTheWholeTimeline) {
    Transform* t = MakeHost()->transform();
    Sequence s = Sequence::Create();
    s.Append(Tween::LocalMove(t, Vector3(8, 0, 0), 0.3f).SetEase(Ease::Linear))
        .Append(Tween::Scale(t, 2.f, 0.3f).SetEase(Ease::Linear))
        .SetEase(Ease::InOutQuart);
    Step(9);  // a quarter of 0.6 s: in-out-quartic gives 1/32 of the timeline
    const float seqTime = Easing::Evaluate(Ease::InOutQuart, 0.25f) * 0.6f;
    EXPECT_NEAR(t->localPosition.x, 8.f * seqTime / 0.3f, 1e-3f);
    Step(9);  // half: exactly the end of the move
    EXPECT_NEAR(t->localPosition.x, 8.f, 1e-4f);
    EXPECT_NEAR(t->localScale.x, 1.f, 1e-4f);
    Step(18);
    EXPECT_EQ(t->localScale, Vector3(2));
}

// After two steps the tween has already run, so Append refuses it: the sequence stays empty at
// length 0, a message is logged and the tween goes on by itself.
TEST_F(WorldTest, SequenceTakesOnlyFreshTweens) {
    LogCapture log;
    Tween running = Tween::Delay(1.f);
    Step(2);
    Sequence s = Sequence::Create();
    s.Append(running);
    EXPECT_FLOAT_EQ(s.Duration(), 0.f);
    EXPECT_TRUE(log.Contains("fresh"));
    EXPECT_TRUE(running.IsActive());
}

// --- loops ---

TEST_F(WorldTest, LoopsRestartOrComeBackAndCompleteAfterTheLast) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float atOneAndAHalfLoops, atEnd;
        long completeFrame;  // 0: never within the run
    };
    // One loop is 6 frames and the tween is made after frame 1, so two loops end in frame 13 and
    // three in frame 19. An even number of yoyo loops ends back at 0, an odd one at 1.
    const Case cases[] = {
        {"restart x3", 3, LoopType::Restart, 0.5f, 1.f, 19},
        {"yoyo x2", 2, LoopType::Yoyo, 0.5f, 0.f, 13},
        {"yoyo x3", 3, LoopType::Yoyo, 0.5f, 1.f, 19},
        {"endless", -1, LoopType::Restart, 0.5f, 0.f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.reset();
        world = std::make_unique<World>();
        Step();
        float v = -1.f;
        long completedAt = 0;
        Tween t = Tween::Value(0, 1, 0.1f, [&](float x) { v = x; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { completedAt = Frame(); });
        Step(9);  // 1.5 loops of 6 frames
        EXPECT_NEAR(v, c.atOneAndAHalfLoops, 1e-3f);
        Step(30);
        EXPECT_EQ(completedAt, c.completeFrame);
        if (c.completeFrame) {
            EXPECT_EQ(v, c.atEnd);
        }
        EXPECT_EQ(t.IsActive(), c.completeFrame == 0);
        if (c.loops < 0) {
            t.Kill(true);  // the end of the loop under way
            EXPECT_EQ(v, 1.f);
            EXPECT_EQ(completedAt, Frame());
        }
    }
}

// --- shake ---

TEST_F(WorldTest, ShakeStaysWithinItsStrengthFadesAndEndsWhereItStarted) {
    Transform* t = MakeHost()->transform();
    t->localPosition = Vector3(2, 3, 0);
    // A fixed seed makes the shake the same on every run, so the thresholds below cannot fail by
    // chance.
    Random::InitState(7);
    Tween s = Tween::ShakePosition(t, 0.5f, 0.2f, 10, 90.f, false, true);
    // The 0.5 s shake is 30 frames. The peaks of its first and last 15 frames are kept apart
    // because single offsets are random, so the fade is checked on the maxima.
    float maxFirstHalf = 0.f, maxSecondHalf = 0.f;
    for (int f = 0; f < 30; ++f) {
        Step();
        const float d = glm::length(t->localPosition - Vector3(2, 3, 0));
        EXPECT_LE(d, 0.2f + 1e-4f);
        EXPECT_EQ(t->localPosition.z, 0.f);
        (f < 15 ? maxFirstHalf : maxSecondHalf) = std::max(f < 15 ? maxFirstHalf : maxSecondHalf, d);
    }
    EXPECT_GT(maxFirstHalf, 0.1f);
    EXPECT_LT(maxSecondHalf, maxFirstHalf);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(t->localPosition, Vector3(2, 3, 0));

    Transform* u = MakeHost()->transform();
    Tween scale = Tween::ShakeScale(u, 0.2f, 0.5f);
    Step(3);
    EXPECT_NE(u->localScale, Vector3(1));
    // The shake lasts 12 frames; 3 + 20 go well past its end, where the scale must be exactly the
    // starting one.
    Step(20);
    EXPECT_EQ(u->localScale, Vector3(1));
}

// --- registry ---

TEST_F(WorldTest, TeardownClearsTweensWithoutFiringThem) {
    int completions = 0;
    Tween t = Tween::Delay(1.f).OnComplete([&] { ++completions; });
    Tween::LocalMove(MakeHost()->transform(), Vector3(1), 1.f);
    Step(2);
    EXPECT_EQ(Tween::ActiveCount(), 2);
    // The handle t outlives the world and must still answer, reporting an inactive tween, with no
    // callback fired.
    world.reset();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
    Tween orphan = Tween::Delay(1.f);  // no world: does nothing
    EXPECT_FALSE(orphan.IsActive());
    world = std::make_unique<World>();
    EXPECT_EQ(Tween::ActiveCount(), 0);
    Tween fresh = Tween::Delay(0.05f);
    Step(4);
    EXPECT_TRUE(fresh.IsComplete());  // the new world drives tweens again
}

// Each tween is a temporary made in the co_await itself, and the second is made only when the
// first has ended, so its time counts from that frame.
Routine MoveThenMark(Transform* t, std::vector<long>* marks) {
    co_await Tween::LocalMove(t, Vector3(1, 0, 0), 0.1f).SetEase(Ease::InCubic);
    marks->push_back(Time::frameCount);
    co_await Tween::Scale(t, 2.f, 0.05f);
    marks->push_back(Time::frameCount);
}

TEST_F(WorldTest, RoutineAwaitsTweensMadeInTheAwaitItself) {
    Host* h = MakeHost();
    std::vector<long> marks;
    h->onStart = [&](Host& self) { self.StartCoroutine(MoveThenMark(self.transform(), &marks)); };
    Step(20);
    // 0.1 s is 6 frames from frame 1, giving 7; the scale's 0.05 s is 3 more, giving 10.
    EXPECT_EQ(marks, (std::vector<long>{7, 10}));
    EXPECT_EQ(h->transform()->localPosition, Vector3(1, 0, 0));
    EXPECT_EQ(h->transform()->localScale, Vector3(2));
}

// StartCoroutine runs the routine up to its first real wait, and no step follows it, so at can be
// 1 only if co_await went straight through. This holds both for a finished tween and for a default
// handle that never had one.
TEST_F(WorldTest, AwaitingADefaultOrFinishedTweenDoesNotWait) {
    long at = 0;
    Host* h = MakeHost();
    Tween done = Tween::Delay(0.f);
    Step();
    ASSERT_TRUE(done.IsComplete());
    h->StartCoroutine(AwaitTween(done, &at));
    EXPECT_EQ(at, 1);
    at = 0;
    h->StartCoroutine(AwaitTween(Tween(), &at));
    EXPECT_EQ(at, 1);
}

}  // namespace
