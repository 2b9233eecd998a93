/*
 * Runs timed animations. Factories fill a TweenCore with begin and apply functions and register
 * it; Registry::Update, a late system of the world, advances its position and passes it to Goto.
 * Goto turns the position into a loop and an eased progress, then calls apply or lays out a
 * sequence's children, which go through Goto in turn. Handles share the core, so settings reach a
 * tween already registered, but loops, delay and sequence contents are fixed once it starts. A
 * core ends finished or killed, and both ends wake the coroutines waiting on it.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

// --- easing ---

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at 1. The first reaches 1 at t = 1 / 2.75; the second dips to 0.75 at
// 1.5 / 2.75 and is back at 1 at 2 / 2.75; the later dips are shallower, and the last arc ends at
// 1 for t = 1.
float BounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Easing::Evaluate(Ease ease, float t) {
    if (!(t > 0.f)) return 0.f;  // NaN too
    // The end is returned exactly because some curves miss it: OutExpo's formula would give 1 -
    // 2^-10, about 0.999.
    if (t >= 1.f) return 1.f;
    // The back curves leave the 0 to 1 range: OutBack at t = 0.5 gives about 1.088, so applied
    // values can pass their target.
    constexpr float back = 1.70158f, back3 = back + 1.f, backIO = back * 1.525f;
    constexpr float el = 2.f * kPi / 3.f, elIO = 2.f * kPi / 4.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            // In-out curves join two halves at 0.5: here t = 0.25 gives 0.125 and t = 0.75 gives
            // 0.875.
            return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.f - std::pow(1.f - t, 4.f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8.f * t * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 4.f) / 2.f;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1.f - std::pow(1.f - t, 5.f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.f * std::pow(t, 5.f) : 1.f - std::pow(-2.f * t + 2.f, 5.f) / 2.f;
        case Ease::InExpo:
            return std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo:
            return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f
                            : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - std::pow(-2.f * t + 2.f, 2.f)) + 1.f) / 2.f;
        case Ease::InBack:
            return back3 * t * t * t - back * t * t;
        case Ease::OutBack:
            return 1.f + back3 * std::pow(t - 1.f, 3.f) + back * std::pow(t - 1.f, 2.f);
        case Ease::InOutBack:
            return t < 0.5f
                       ? (std::pow(2.f * t, 2.f) * ((backIO + 1.f) * 2.f * t - backIO)) / 2.f
                       : (std::pow(2.f * t - 2.f, 2.f) * ((backIO + 1.f) * (t * 2.f - 2.f) + backIO) + 2.f) /
                             2.f;
        case Ease::InElastic:
            return -std::pow(2.f, 10.f * t - 10.f) * std::sin((t * 10.f - 10.75f) * el);
        case Ease::OutElastic:
            return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * el) + 1.f;
        case Ease::InOutElastic:
            return t < 0.5f
                       ? -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * elIO)) / 2.f
                       : (std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * elIO)) / 2.f +
                             1.f;
        case Ease::InBounce:
            return 1.f - BounceOut(1.f - t);
        case Ease::OutBounce:
            return BounceOut(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.f - BounceOut(1.f - 2.f * t)) / 2.f : (1.f + BounceOut(2.f * t - 1.f)) / 2.f;
    }
    // A value outside the enumerators behaves as Linear.
    return t;
}

// --- the tween state ---

namespace detail {

// State shared by the handles, the registry and, for a nested tween, the sequence that plays it.
struct TweenCore {
    // set-up
    Ref<Object> target;
    // Tells a tween that never had a target from one whose target is gone, as the reference is
    // empty in both cases.
    bool hasTarget = false;
    double duration = 0.0;  // one loop
    double delay = 0.0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    std::function<void()> begin;       // reads the start value
    std::function<void(float)> apply;  // eased progress of a loop
    std::function<void()> onComplete, onUpdate;

    // sequence
    bool isSequence = false;
    // One entry of a sequence: either a child tween or a callback, starting at `at` on the
    // sequence's timeline.
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
        bool fired = false;
        // Child position shown last in the current loop; -1 when none was.
        double lastPos = -1.0;
    };
    std::vector<Item> items;
    // Start of the tween added last by Append or Join, which the next Join reuses.
    double lastStart = 0.0;

    // state
    bool nested = false;
    bool started = false;
    bool finished = false;
    bool killed = false;
    bool paused = false;
    double position = 0.0;  // time since creation, delay included
    // Lets the first update skip the time step when it falls in the frame of creation.
    long createdFrame = 0;
    int loopIndex = -1;  // loop shown last
    std::vector<std::weak_ptr<RoutineState>> waiters;

    bool Done() const { return finished || killed; }
    bool Endless() const { return loops < 0; }
    // The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7.
    double Full() const {
        return Endless() ? std::numeric_limits<double>::infinity() : delay + duration * loops;
    }
};

}  // namespace detail

using detail::TweenCore;

namespace {

// Tolerance in seconds for sums of frame times that land a hair short of a boundary.
constexpr double kEpsilon = 1e-6;

// A component stands for its game object, so tweens on different components of one object are
// found and killed together.
Object* TargetKey(Object* o) {
    if (auto* c = FastCast<Component>(o); c && c->gameObject) return c->gameObject;
    return o;
}

// Every tween of the current world, in creation order.
struct Registry {
    World* world = nullptr;
    std::vector<std::shared_ptr<TweenCore>> list;

    // Hooks the registry into the current world once. Clear sets world back to null at teardown,
    // so the following world is hooked anew even if it has the same address.
    bool Attach() {
        World* w = World::Current();
        if (!w || w->TearingDown()) return false;
        if (w == world) return true;
        world = w;
        list.clear();
        w->AddLateSystem([this] { Update(); });
        w->AddTeardown([this] { Clear(); });
        return true;
    }
    void Clear() {
        auto old = std::move(list);
        list.clear();
        // Only the flag is set: during teardown no callback runs and no coroutine is woken.
        for (auto& c : old) c->killed = true;
        world = nullptr;
    }
    void Update();
};

Registry& Reg() {
    static Registry r;
    return r;
}

void WakeWaiters(TweenCore& c) {
    // The list is moved out before the loop, so each entry is woken at most once by this core.
    auto waiters = std::move(c.waiters);
    c.waiters.clear();
    World* w = World::Current();
    if (!w || w->TearingDown()) return;
    for (auto& wk : waiters)
        if (auto s = wk.lock()) w->Routines().Wake(s);
}

// Ends a tween without onComplete. Children go with their sequence, since nothing else would
// advance them, and their own waiters are woken too.
void MarkKilled(TweenCore& c) {
    if (c.Done()) return;
    c.killed = true;
    for (auto& it : c.items)
        if (it.tween) MarkKilled(*it.tween);
    WakeWaiters(c);
}

// One lost target in a child that wasn't killed makes the whole sequence count as dead, even when
// that child has already finished.
bool TargetsAlive(const TweenCore& c) {
    if (c.hasTarget && !c.target) return false;
    for (const auto& it : c.items)
        if (it.tween && !it.tween->killed && !TargetsAlive(*it.tween)) return false;
    return true;
}

// A sequence matches through its children, so killing the tweens of one object ends every sequence
// that includes it.
bool HasTarget(const TweenCore& c, Object* key) {
    if (c.hasTarget && c.target && TargetKey(c.target.get()) == key) return true;
    for (const auto& it : c.items)
        if (it.tween && HasTarget(*it.tween, key)) return true;
    return false;
}

// Declared ahead because Goto and GotoSequence call each other.
void Goto(TweenCore& c, double pos, bool toEnd);
void FireComplete(TweenCore& c);

// Lays the sequence's children out at time st of its timeline. Backward (a yoyo loop coming
// back) walks them last to first, so that earlier tweens of one target have the last word, as
// later ones have going forward.
void GotoSequence(TweenCore& c, double st, bool forward) {
    const size_t n = c.items.size();
    for (size_t k = 0; k < c.items.size() && !c.killed; ++k) {
        const size_t i = forward ? k : (k < n ? n - 1 - k : k);
        auto& it = c.items[i];
        if (it.callback) {
            // Callbacks fire only on the way forward and once per loop, as Goto clears `fired`
            // when the loop changes.
            if (forward && !it.fired && st + kEpsilon >= it.at) {
                it.fired = true;
                auto fn = it.callback;  // it may add to the sequence
                fn();
            }
            continue;
        }
        const std::shared_ptr<TweenCore> child = it.tween;
        // A finished child is not skipped: it has to move again when the sequence loops or comes
        // back.
        if (child->killed) continue;
        const double local = st - it.at;
        // Not reached in this pass: leave it, unless this pass showed it (a rewind).
        if (local < 0.0 && (!child->started || it.lastPos <= 0.0)) continue;
        // The clamp lands a child on its end when a step jumps past it: a 0.5 s child at 1.0, seen
        // at time 2.0, gets 0.5 and toEnd.
        const double p = std::clamp(local, 0.0, child->Full());
        // A child resting at its end isn't applied again, so it doesn't overwrite a later tween of
        // the same target.
        if (p == it.lastPos) continue;
        it.lastPos = p;
        Goto(*child, p, p >= child->Full());
    }
}

// Shows the tween at pos of its own timeline (delay included). toEnd: at its very end.
void Goto(TweenCore& c, double pos, bool toEnd) {
    if (c.killed) return;
    // Nothing happens during the delay, so begin reads the start value only once the delay is
    // over.
    if (pos + kEpsilon < c.delay && !toEnd) return;
    if (!c.started) {
        c.started = true;
        if (c.begin) c.begin();
        if (c.killed) return;
    }
    const double local = std::max(0.0, pos - c.delay);
    const double total = c.Endless() ? 0.0 : c.duration * c.loops;
    int loop;
    double frac;
    const bool atEnd = toEnd || (!c.Endless() && local + kEpsilon >= total);
    // A zero duration can't be divided by, so it shows the end of its last loop at once. An
    // endless one does so on every update and does not complete.
    if (c.duration <= 0.0) {
        loop = c.Endless() ? 0 : std::max(0, c.loops - 1);
        frac = 1.0;
    } else if (atEnd && !c.Endless()) {
        // Dividing would give one loop too many at the very end: duration 2 and 3 loops at local 6
        // would be loop 3, while the last is 2.
        loop = c.loops - 1;
        frac = 1.0;
    } else {
        // Duration 2 at local 5 is loop 2, half way through. The epsilon may round up to the next
        // loop, and the clamp below then turns the tiny negative fraction into 0.
        loop = static_cast<int>(std::floor(local / c.duration + kEpsilon));
        frac = std::clamp(local / c.duration - loop, 0.0, 1.0);
        if (toEnd) frac = 1.0;
    }
    // Odd yoyo loops run back, so a yoyo of 2 loops ends at its start value.
    const bool backward = c.loopType == LoopType::Yoyo && (loop % 2) == 1;
    // A new loop lets callbacks fire and children show again. A step longer than a loop shows only
    // the loop it lands in.
    if (loop != c.loopIndex) {
        c.loopIndex = loop;
        for (auto& it : c.items) {
            it.fired = false;
            it.lastPos = -1.0;
        }
    }
    // Mirrored before easing, so the way back retraces the same curve.
    const float t = static_cast<float>(backward ? 1.0 - frac : frac);
    const float eased = Easing::Evaluate(c.ease, t);
    if (c.isSequence)
        GotoSequence(c, static_cast<double>(eased) * c.duration, !backward);
    else if (c.apply)
        c.apply(eased);
    // The functions just called may have killed this tween; then neither onUpdate nor onComplete
    // may follow.
    if (c.killed) return;
    if (c.onUpdate) c.onUpdate();
    if (atEnd) FireComplete(c);
}

void Registry::Update() {
    const long frame = Time::frameCount;
    // The count is taken up front, so tweens made by callbacks in this pass wait for the next one.
    // The second bound covers a list that shrinks meanwhile.
    const size_t n = list.size();
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        // Copying the pointer keeps the core alive if a callback changes the list.
        std::shared_ptr<TweenCore> c = list[i];
        if (c->Done() || c->nested) continue;
        // Checked before the pause, so a paused tween also ends when its target is gone.
        if (!TargetsAlive(*c)) {
            MarkKilled(*c);
            continue;
        }
        if (c->paused) continue;
        if (c->createdFrame != frame) c->position += c->unscaled ? Time::unscaledDeltaTime : Time::deltaTime;
        Goto(*c, c->position, false);
    }
    // Nested tweens leave the list but live on in the items of their sequence.
    std::erase_if(list, [](const auto& c) { return c->Done() || c->nested; });
}

// Registers the core at once, so a tween plays without a start call; settings chained right after
// creation still come before its first update.
std::shared_ptr<TweenCore> NewCore(Object* target, double duration) {
    auto c = std::make_shared<TweenCore>();
    c->duration = std::max(0.0, duration);
    c->createdFrame = Time::frameCount;
    if (target) {
        c->target = Ref<Object>(target);
        c->hasTarget = true;
    }
    // The caller gets a killed core rather than none, so the set-up calls that follow still have
    // something to write to.
    if (!Reg().Attach()) {
        Log::Warning("tween made without a running world; it does nothing");
        c->killed = true;
        return c;
    }
    Reg().list.push_back(c);
    return c;
}

Tween Dead(const char* what) {
    Log::Warning("{} tween without a transform; it does nothing", what);
    return Tween();
}

void FireComplete(TweenCore& c) {
    if (c.Done()) return;
    // Set before the callback, so a Kill from inside it does nothing and completion is reported
    // once, even if a sequence plays this child again.
    c.finished = true;
    if (c.onComplete) {
        // A copy, because the callback may replace onComplete while it runs.
        auto fn = c.onComplete;
        fn();
    }
    WakeWaiters(c);
}

// An endless tween asked to complete: the end of the loop under way, then done.
void CompleteEndless(TweenCore& c) {
    if (!c.started) {
        c.started = true;
        if (c.begin) c.begin();
    }
    const bool backward = c.loopType == LoopType::Yoyo && (std::max(0, c.loopIndex) % 2) == 1;
    // On the way back of a yoyo, the loop ends at the start value.
    const float eased = backward ? 0.f : 1.f;
    if (c.isSequence) {
        for (auto& it : c.items) it.lastPos = -1.0;
        GotoSequence(c, eased * c.duration, !backward);
    } else if (c.apply) {
        c.apply(eased);
    }
    FireComplete(c);
}

using Vec3Get = Vector3 (*)(Transform&);
using Vec3Set = void (*)(Transform&, const Vector3&);

std::shared_ptr<TweenCore> TransformCore(Transform* t, const Vector3& to, float duration, Vec3Get get,
                                         Vec3Set set) {
    auto c = NewCore(t, duration);
    // Shared, because begin writes the start value and apply reads it, each from its own capture.
    auto from = std::make_shared<Vector3>(0.f);
    Ref<Transform> ref(t);
    // The start is read when the tween begins, not when it is made, so one appended in a sequence
    // continues from where the one before left the transform.
    c->begin = [ref, from, get] {
        if (Transform* tr = ref.get()) *from = get(*tr);
    };
    c->apply = [ref, from, to, set](float e) {
        if (Transform* tr = ref.get()) set(*tr, *from + (to - *from) * e);
    };
    return c;
}

std::shared_ptr<TweenCore> ShakeCore(Transform* t, float duration, float strength, int vibrato,
                                     float randomness, bool snapping, bool fadeOut, bool scale) {
    auto c = NewCore(t, duration);
    // Linear, so that each leg of the shake takes the same time.
    c->ease = Ease::Linear;
    struct Shake {
        Vector3 from{0.f};
        std::vector<Vector3> points;  // offsets at the end of each leg; the last is zero
    };
    auto sh = std::make_shared<Shake>();
    // Vibrato is legs per second: 10 over 0.5 s gives 5. At least 2 are needed, since the last leg
    // only returns home and the fade divides by legs - 1.
    const int legs = std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
    Ref<Transform> ref(t);
    c->begin = [ref, sh, legs, strength, randomness, fadeOut, scale] {
        Transform* tr = ref.get();
        if (!tr) return;
        sh->from = scale ? tr->localScale : tr->localPosition;
        sh->points.clear();
        float angle = Random::Range(0.f, 360.f);
        for (int i = 0; i < legs - 1; ++i) {
            // Each leg swings to the opposite side, off by up to `randomness` degrees.
            if (i > 0) angle += 180.f + Random::Range(-randomness, randomness);
            // With 5 legs and strength 1, the fading offsets are 1, 0.75, 0.5 and 0.25, then the
            // zero added after the loop.
            const float mag = fadeOut
                                  ? strength * static_cast<float>(legs - 1 - i) / static_cast<float>(legs - 1)
                                  : strength;
            const float r = angle * kPi / 180.f;
            sh->points.emplace_back(std::cos(r) * mag, std::sin(r) * mag, 0.f);
        }
        sh->points.emplace_back(0.f);
    };
    c->apply = [ref, sh, snapping, scale](float e) {
        Transform* tr = ref.get();
        if (!tr || sh->points.empty()) return;
        const int legs = static_cast<int>(sh->points.size());
        // Progress picks a leg and a place in it: 5 legs at e = 0.5 give x = 2.5, half way from
        // points[1] to points[2]. The min below keeps e = 1 on the last leg.
        const float x = std::clamp(e, 0.f, 1.f) * static_cast<float>(legs);
        const int k = std::min(legs - 1, static_cast<int>(x));
        const float u = x - static_cast<float>(k);
        const Vector3 a = k == 0 ? Vector3(0.f) : sh->points[static_cast<size_t>(k - 1)];
        Vector3 v = sh->from + a + (sh->points[static_cast<size_t>(k)] - a) * u;
        // Ends on the exact start value, free of rounding errors from the legs; snapping still
        // rounds it afterwards.
        if (e >= 1.f) v = sh->from;
        if (snapping) v = glm::round(v);
        (scale ? tr->localScale : tr->localPosition) = v;
    };
    return c;
}

}  // namespace

// --- factories ---

Tween Tween::Move(Transform* t, const Vector3& to, float duration) {
    if (!t) return Dead("Move");
    // Works on the world position at every step, so a parent that moves meanwhile doesn't bend the
    // path.
    return Tween(TransformCore(
        t, to, duration, [](Transform& tr) { return tr.position(); },
        [](Transform& tr, const Vector3& v) { tr.SetPosition(v); }));
}

Tween Tween::LocalMove(Transform* t, const Vector3& to, float duration) {
    if (!t) return Dead("LocalMove");
    return Tween(TransformCore(
        t, to, duration, [](Transform& tr) { return tr.localPosition; },
        [](Transform& tr, const Vector3& v) { tr.localPosition = v; }));
}

Tween Tween::Scale(Transform* t, const Vector3& to, float duration) {
    if (!t) return Dead("Scale");
    return Tween(TransformCore(
        t, to, duration, [](Transform& tr) { return tr.localScale; },
        [](Transform& tr, const Vector3& v) { tr.localScale = v; }));
}

Tween Tween::Scale(Transform* t, float to, float duration) { return Scale(t, Vector3(to), duration); }

Tween Tween::Rotate(Transform* t, const Vector3& eulerTo, float duration) {
    if (!t) return Dead("Rotate");
    // Angles are blended as plain numbers: from 350 to 10 turns back through 340 degrees, not on
    // through 20.
    return Tween(TransformCore(
        t, eulerTo, duration, [](Transform& tr) { return tr.eulerAngles(); },
        [](Transform& tr, const Vector3& v) { tr.SetEulerAngles(v); }));
}

Tween Tween::LocalRotate(Transform* t, const Vector3& eulerTo, float duration) {
    if (!t) return Dead("LocalRotate");
    return Tween(TransformCore(
        t, eulerTo, duration, [](Transform& tr) { return tr.localEulerAngles; },
        [](Transform& tr, const Vector3& v) { tr.localEulerAngles = v; }));
}

Tween Tween::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut) {
    if (!t) return Dead("ShakePosition");
    return Tween(ShakeCore(t, duration, strength, vibrato, randomness, snapping, fadeOut, false));
}

Tween Tween::ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness,
                        bool fadeOut) {
    if (!t) return Dead("ShakeScale");
    return Tween(ShakeCore(t, duration, strength, vibrato, randomness, false, fadeOut, true));
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> setter) {
    // Has no target, so unless SetTarget gives it one, no object's destruction ends it.
    auto c = NewCore(nullptr, duration);
    c->apply = [from, to, setter = std::move(setter)](float e) {
        if (setter) setter(from + (to - from) * e);
    };
    return Tween(c);
}

Tween Tween::Delay(float seconds) {
    // Without an apply function only its time matters, for onComplete, a waiting coroutine or a
    // place in a sequence.
    auto c = NewCore(nullptr, seconds);
    c->ease = Ease::Linear;
    return Tween(c);
}

// --- settings ---

Tween& Tween::SetEase(Ease e) {
    if (core) core->ease = e;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Locked after the start, because Goto derives the current loop from the position with these
    // values.
    if (core && !core->started) {
        // 0 counts as one loop; a negative number loops for ever.
        core->loops = loops == 0 ? 1 : loops;
        core->loopType = type;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (core && !core->started) core->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (core) core->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    if (core) {
        // Only decides whose destruction ends the tween and which KillAll finds it; what apply
        // moves stays the same.
        core->target = Ref<Object>(target);
        core->hasTarget = target != nullptr;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (core) core->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (core) core->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::Pause() {
    if (core) core->paused = true;
    return *this;
}
Tween& Tween::Play() {
    if (core) core->paused = false;
    return *this;
}

void Tween::Kill(bool complete) {
    if (!core || core->Done()) return;
    // Holds the core, as a callback may reassign the handle this was called on.
    auto keep = core;
    if (complete && TargetsAlive(*keep)) {
        if (keep->Endless())
            CompleteEndless(*keep);
        else
            Goto(*keep, keep->Full(), true);
    }
    // Has no effect when the completion above already finished the tween.
    MarkKilled(*keep);
}

bool Tween::IsActive() const { return core && !core->Done(); }
bool Tween::IsPlaying() const { return IsActive() && !core->paused; }
bool Tween::IsComplete() const { return core && core->finished; }

float Tween::Duration(bool includeLoops) const {
    if (!core) return 0.f;
    if (!includeLoops) return static_cast<float>(core->duration);
    return core->Endless() ? std::numeric_limits<float>::infinity()
                           : static_cast<float>(core->duration * core->loops);
}

float Tween::Elapsed() const {
    if (!core) return 0.f;
    // Only the registry advances position, so a child inside a sequence reports 0.
    return static_cast<float>(std::max(0.0, core->position - core->delay));
}

void Tween::await_suspend(Routine::Handle h) const {
    RoutineState* s = h.promise().state;
    if (!s) return;
    // Weak, so a waiting coroutine doesn't keep the tween alive; a core that is gone counts as
    // done.
    std::weak_ptr<TweenCore> w = core;
    s->wait.kind = WaitKind::Until;
    s->wait.pred = [w] {
        auto c = w.lock();
        return !c || c->Done();
    };
    // Besides the condition above, the routine is listed here so that the tween's end can wake it
    // directly.
    core->waiters.push_back(s->weak_from_this());
}

int Tween::KillAll(Object* target, bool complete) {
    if (!target) return 0;
    Object* key = TargetKey(target);
    auto list = Reg().list;  // killing may run callbacks that make tweens
    int n = 0;
    // Only top-level tweens are killed and counted; a match inside a sequence takes the whole
    // sequence and counts as one.
    for (auto& c : list)
        if (!c->Done() && !c->nested && HasTarget(*c, key)) {
            Tween(c).Kill(complete);
            ++n;
        }
    return n;
}

int Tween::KillAll(bool complete) {
    auto list = Reg().list;
    int n = 0;
    for (auto& c : list)
        if (!c->Done() && !c->nested) {
            Tween(c).Kill(complete);
            ++n;
        }
    return n;
}

bool Tween::IsTweening(Object* target) {
    if (!target) return false;
    Object* key = TargetKey(target);
    for (auto& c : Reg().list)
        if (!c->Done() && !c->nested && HasTarget(*c, key)) return true;
    return false;
}

int Tween::ActiveCount() {
    int n = 0;
    for (auto& c : Reg().list) n += (!c->Done() && !c->nested) ? 1 : 0;
    return n;
}

// --- sequences ---

Sequence Sequence::Create() {
    auto c = NewCore(nullptr, 0.0);
    c->isSequence = true;
    // Linear keeps the children in real time; another ease would warp the sequence's whole
    // timeline.
    c->ease = Ease::Linear;
    return Sequence(c);
}

Sequence& Sequence::Add(double at, const Tween& t, bool append) {
    if (!core || !t.core || t.core == core) return *this;
    TweenCore& child = *t.core;
    // A child that is nested, started or over can't be laid out from its beginning, and a started
    // sequence has its length in use.
    if (core->started || child.nested || child.started || child.Done()) {
        Log::Warning("a sequence takes only fresh tweens before it starts; tween not added");
        return *this;
    }
    if (child.Endless()) {
        Log::Warning("a tween looping for ever cannot go into a sequence; it plays one loop");
        child.loops = 1;
    }
    // From here the registry skips the child, and only the sequence moves it.
    child.nested = true;
    at = std::max(0.0, at);
    if (append) core->lastStart = at;
    core->items.push_back({at, t.core, {}, false, -1.0});
    // The child's length is taken now, delay and loops included, so those must be set before it is
    // added.
    core->duration = std::max(core->duration, at + child.Full());
    return *this;
}

// Append A (1 s), Append B (2 s), Join C (3 s): B and C both start at 1, and the sequence lasts 4.
Sequence& Sequence::Append(const Tween& t) { return core ? Add(core->duration, t, true) : *this; }
Sequence& Sequence::Join(const Tween& t) { return core ? Add(core->lastStart, t, true) : *this; }
Sequence& Sequence::Insert(float at, const Tween& t) { return Add(at, t, false); }

Sequence& Sequence::AppendInterval(float seconds) {
    // Adds no item, only length: the next Append starts later, or the sequence ends later if
    // nothing follows.
    if (core && !core->started) core->duration += std::max(0.f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    return core ? InsertCallback(static_cast<float>(core->duration), std::move(fn)) : *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (!core || core->started) return *this;
    TweenCore::Item it;
    it.at = std::max(0.0, static_cast<double>(at));
    it.callback = std::move(fn);
    // A callback placed past the end lengthens the sequence, so that its time is reached.
    core->duration = std::max(core->duration, it.at);
    core->items.push_back(std::move(it));
    return *this;
}

}  // namespace engine
