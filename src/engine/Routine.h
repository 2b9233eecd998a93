#pragma once
// Cooperative routines on C++20 coroutines. A routine belongs to the component that started it,
// is resumed at most once per frame by the world, and every wait reads the world's own clock.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
struct RoutineState;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, While, EndOfFrame, Routine };

struct WaitSpec {
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    std::function<bool()> pred;
    std::shared_ptr<RoutineState> other;
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // Set by the scheduler before the first resume; awaiters write the wait into it.
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();

        // co_await on a routine value runs it as a child of the same owner and waits for it.
        // The child ends with its parent.
        struct ChildAwaiter;
        ChildAwaiter await_transform(Routine&& r);
        template <class A>
        A&& await_transform(A&& a) {
            return std::forward<A>(a);
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool Valid() const { return static_cast<bool>(handle); }
    Handle Release() { return std::exchange(handle, {}); }

  private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

struct Routine::promise_type::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle h);
    void await_resume() const noexcept {}
};
inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) {
    return ChildAwaiter{std::move(r)};
}

// What the scheduler reads every frame comes first, so a check touches as few cache lines as it can.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    long lastFrame = -1;
    long lastEndOfFrame = -1;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    WaitSpec wait;
    Component* owner = nullptr;
    std::shared_ptr<RoutineState> nested;              // child of `co_await SomeRoutine()`
    std::vector<std::weak_ptr<RoutineState>> waiters;  // routines awaiting this one
};

// What StartCoroutine hands back: can be stopped, asked whether it runs, and awaited.
class Coroutine {
  public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> s) : state(std::move(s)) {}
    bool IsRunning() const { return state && !state->done; }
    explicit operator bool() const { return static_cast<bool>(state); }
    const std::shared_ptr<RoutineState>& State() const { return state; }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const {
        if (RoutineState* s = h.promise().state) {
            s->wait.kind = WaitKind::Routine;
            s->wait.other = state;
        }
    }
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<RoutineState> state;
};

namespace detail {
// Frame and time waits: no allocation, nothing but a kind and a deadline.
struct ClockWait {
    WaitKind kind;
    double until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        if (RoutineState* s = h.promise().state) {
            s->wait.kind = kind;
            s->wait.until = until;
        }
    }
    void await_resume() const noexcept {}
};
struct PredicateWait {
    WaitKind kind;
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        if (RoutineState* s = h.promise().state) {
            s->wait.kind = kind;
            s->wait.pred = std::move(pred);
        }
    }
    void await_resume() const noexcept {}
};
double ScaledNow();
double UnscaledNow();
}  // namespace detail

// Resume on the next frame.
inline detail::ClockWait NextFrame() { return {WaitKind::NextFrame, 0.0}; }
// Resume once t seconds of scaled time have passed (stands still at time scale 0).
inline detail::ClockWait Seconds(double t) { return {WaitKind::Seconds, detail::ScaledNow() + t}; }
// Resume once t seconds of unscaled time have passed.
inline detail::ClockWait RealSeconds(double t) { return {WaitKind::RealSeconds, detail::UnscaledNow() + t}; }
// Resume on the first frame where pred() holds (checked once per frame). An empty pred holds.
inline detail::PredicateWait Until(std::function<bool()> pred) { return {WaitKind::Until, std::move(pred)}; }
// Resume on the first frame where pred() no longer holds. An empty pred never holds.
inline detail::PredicateWait While(std::function<bool()> pred) { return {WaitKind::While, std::move(pred)}; }
// Resume at the end of this frame, after destruction.
inline detail::ClockWait EndOfFrame() { return {WaitKind::EndOfFrame, 0.0}; }

// Runs every routine of a world. Owned by World.
class RoutineScheduler {
  public:
    ~RoutineScheduler();
    Coroutine Start(Component* owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineState>& state);
    // Resume every routine whose wait is over (not EndOfFrame ones).
    void ResumeDue(long frame);
    void ResumeEndOfFrame(long frame);
    // Resumes the routine now if its wait is over and it has not run this frame; for systems
    // that finish something a routine awaits (a tween) outside the routine pass.
    void Wake(const std::shared_ptr<RoutineState>& state);
    void StopAll();
    size_t Count() const { return routines.size(); }
    // The routines whose code is on the stack now, outermost first.
    const std::vector<const RoutineState*>& OnStack() const { return onStack; }

  private:
    void Resume(RoutineState* s, long frame);
    void Finish(RoutineState* s);
    void Complete(RoutineState* s, long frame);
    void Compact();
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::vector<const RoutineState*> onStack;
    bool dirty = false;
    bool endOfFrameWaiters = false;  // some routine may wait for the end of the frame
};

}  // namespace engine
