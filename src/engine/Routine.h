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
        RoutineState* state = nullptr;
        WaitSpec wait;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception();

        // co_await on a routine value runs it as a child of the same owner and waits for it.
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

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    std::vector<std::weak_ptr<RoutineState>> waiters;  // routines awaiting this one
    Component* owner = nullptr;
    WaitSpec wait;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    long lastFrame = -1;
    long lastEndOfFrame = -1;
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
        h.promise().wait = WaitSpec{WaitKind::Routine, 0.0, {}, state};
    }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> state;
};

namespace detail {
struct SimpleWait {
    WaitSpec spec;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(spec); }
    void await_resume() const noexcept {}
};
double ScaledNow();
double UnscaledNow();
}  // namespace detail

// Resume on the next frame.
inline detail::SimpleWait NextFrame() { return {WaitSpec{WaitKind::NextFrame}}; }
// Resume once t seconds of scaled time have passed (stands still at time scale 0).
inline detail::SimpleWait Seconds(double t) {
    return {WaitSpec{WaitKind::Seconds, detail::ScaledNow() + t}};
}
// Resume once t seconds of unscaled time have passed.
inline detail::SimpleWait RealSeconds(double t) {
    return {WaitSpec{WaitKind::RealSeconds, detail::UnscaledNow() + t}};
}
// Resume on the first frame where pred() holds (checked once per frame).
inline detail::SimpleWait Until(std::function<bool()> pred) {
    return {WaitSpec{WaitKind::Until, 0.0, std::move(pred)}};
}
// Resume on the first frame where pred() no longer holds.
inline detail::SimpleWait While(std::function<bool()> pred) {
    return {WaitSpec{WaitKind::While, 0.0, std::move(pred)}};
}
// Resume at the end of this frame, after destruction.
inline detail::SimpleWait EndOfFrame() { return {WaitSpec{WaitKind::EndOfFrame}}; }

// Runs every routine of a world. Owned by World.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    Coroutine Start(Component* owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineState>& state);
    // Resume every routine whose wait is over (not EndOfFrame ones).
    void ResumeDue(long frame);
    void ResumeEndOfFrame(long frame);
    void StopAll();
    size_t Count() const { return routines.size(); }

private:
    void Resume(RoutineState* s, long frame);
    void Finish(RoutineState* s);
    void Complete(RoutineState* s, long frame);
    void Compact();
    std::vector<std::shared_ptr<RoutineState>> routines;
    bool dirty = false;
};

}  // namespace engine
