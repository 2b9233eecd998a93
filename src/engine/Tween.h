#pragma once
// Tweens: values, transforms and sequences of them animated over time with easing, loops and
// callbacks. They advance once per frame after the routines (World's late systems) and read
// the world's clock, scaled unless told otherwise. A tween whose target is destroyed stops
// quietly: no more changes, no completion callback.
//
// Timing: a tween made in frame N shows its start in frame N and has advanced by each later
// frame's time, so a 0.2 s tween made in frame N completes in the frame where a Seconds(0.2)
// wait begun in frame N ends, and a routine awaiting it resumes in that frame.
#include <functional>
#include <memory>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace engine {

// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

struct Easing {
    // Progress t through the curve. Every curve gives exactly 0 at t <= 0 and 1 at t >= 1;
    // back and elastic curves leave [0, 1] in between.
    static float Evaluate(Ease ease, float t);
};

enum class LoopType { Restart, Yoyo };

namespace detail {
struct TweenCore;
}

class Sequence;

// A handle on a tween; copies share the tween. A default-made handle is an inactive tween.
class Tween {
  public:
    Tween() = default;

    // Transform tweens read their start value when they start (after their delay). Default
    // easing OutQuad.
    static Tween Move(Transform* t, const Vector3& to, float duration);
    static Tween LocalMove(Transform* t, const Vector3& to, float duration);
    static Tween Scale(Transform* t, const Vector3& to, float duration);
    static Tween Scale(Transform* t, float to, float duration);
    static Tween Rotate(Transform* t, const Vector3& eulerTo, float duration);
    static Tween LocalRotate(Transform* t, const Vector3& eulerTo, float duration);
    // Shakes around the start value in the xy plane and ends on it: vibrato legs per second
    // (at least two), each pointing away from the last within randomness degrees, shrinking to
    // nothing when fadeOut. Default easing Linear.
    static Tween ShakePosition(Transform* t, float duration, float strength, int vibrato = 10,
                               float randomness = 90.f, bool snapping = false, bool fadeOut = true);
    static Tween ShakeScale(Transform* t, float duration, float strength, int vibrato = 10,
                            float randomness = 90.f, bool fadeOut = true);
    // Calls setter with the value each frame. No target unless SetTarget.
    static Tween Value(float from, float to, float duration, std::function<void(float)> setter);
    // Nothing but time: to wait on, or to carry a completion callback.
    static Tween Delay(float seconds);

    Tween& SetEase(Ease e);
    // loops < 0: for ever (never completes on its own).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // Advance by unscaled time (runs on while timeScale is 0).
    Tween& SetUnscaled(bool unscaled = true);
    // The object whose destruction stops the tween and that KillAll(target) finds.
    Tween& SetTarget(Object* target);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& Pause();
    Tween& Play();

    // Ends the tween. With complete, it first jumps to its end (the end of this loop for an
    // endless one), firing what lies on the way and its completion callback.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    bool IsActive() const;    // neither finished nor killed
    bool IsPlaying() const;   // active and not paused
    bool IsComplete() const;  // reached its end
    // One loop, or all of them (infinite for endless loops); the delay is not included.
    float Duration(bool includeLoops = true) const;
    // Time played since the delay ended.
    float Elapsed() const;

    // Awaitable: `co_await tween;` resumes once it has completed or been killed.
    bool await_ready() const noexcept { return !IsActive(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
    Tween WaitForCompletion() const { return *this; }

    // Kills the tweens of a target (a component and its object count as one target), including
    // sequences that hold one of them. Returns how many it killed.
    static int KillAll(Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(Object* target);
    static int ActiveCount();

  protected:
    friend class Sequence;
    explicit Tween(std::shared_ptr<detail::TweenCore> c) : core(std::move(c)) {}
    std::shared_ptr<detail::TweenCore> core;
};

// Tweens laid on one timeline. A tween added to a sequence is driven by it alone; add fresh
// tweens only. Default easing Linear (applied to the whole timeline).
class Sequence : public Tween {
  public:
    Sequence() = default;
    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(const Tween& t);
    // At the start of the last appended (or joined) tween: plays alongside it.
    Sequence& Join(const Tween& t);
    // At a time of the timeline.
    Sequence& Insert(float at, const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

  private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> c) : Tween(std::move(c)) {}
    Sequence& Add(double at, const Tween& t, bool append);
};

}  // namespace engine
