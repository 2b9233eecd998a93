#include "engine/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace detail {
double ScaledNow() { return Time::time; }
double UnscaledNow() { return Time::unscaledTime; }
}  // namespace detail

// A float clock summed frame by frame drifts a little; a wait that is due within this margin is due.
static constexpr double kTimeEpsilon = 1e-6;

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

bool Routine::promise_type::ChildAwaiter::await_suspend(Handle h) {
    RoutineState* parent = h.promise().state;
    Component* owner = parent ? parent->owner : nullptr;
    if (!owner) return false;
    // A parent that is being stopped starts nothing: it ends at this suspension.
    if (parent->stopRequested) return true;
    Coroutine c = owner->StartCoroutine(std::move(child));
    if (!c.IsRunning()) return false;  // finished at once: carry on without a frame's pause
    if (parent->stopRequested) {
        // The child stopped its parent while running: it goes with it.
        parent->nested = c.State();
        return true;
    }
    parent->nested = c.State();
    parent->wait.kind = WaitKind::Routine;
    parent->wait.other = c.State();
    return true;
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

Coroutine RoutineScheduler::Start(Component* owner, Routine routine) {
    auto st = std::make_shared<RoutineState>();
    st->handle = routine.Release();
    st->owner = owner;
    if (!st->handle) {
        st->done = true;
        return Coroutine(st);
    }
    st->handle.promise().state = st.get();
    routines.push_back(st);
    if (owner) {
        auto& own = owner->routines;
        if (own.size() >= 16) std::erase_if(own, [](const auto& r) { return r->done; });
        own.push_back(st);
    }
    Resume(st.get(), Time::frameCount);
    return Coroutine(st);
}

void RoutineScheduler::Finish(RoutineState* s) {
    if (s->done) return;
    // Mark first: destroying the frame runs destructors that may stop this routine again.
    s->done = true;
    dirty = true;
    const Routine::Handle h = std::exchange(s->handle, {});
    if (h) h.destroy();
    s->wait = WaitSpec{};
    if (auto child = std::move(s->nested)) Stop(child);
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->done) return;
    if (state->running) {
        // Its own code is on the stack: end it when it next suspends.
        state->stopRequested = true;
        return;
    }
    Finish(state.get());
}

void RoutineScheduler::Resume(RoutineState* s, long frame) {
    s->lastFrame = frame;
    // Drop what the last wait held (only kinds that hold something touch those fields). An
    // awaitable that sets no wait (a foreign one) leaves None: due next frame.
    switch (s->wait.kind) {
        case WaitKind::Routine:
            s->wait.other.reset();
            s->nested.reset();
            break;
        case WaitKind::Until:
        case WaitKind::While:
            s->wait.pred = nullptr;
            break;
        default:
            break;
    }
    s->wait.kind = WaitKind::None;
    s->running = true;
    onStack.push_back(s);
    s->handle.resume();
    onStack.pop_back();
    s->running = false;
    if (s->stopRequested) {
        Finish(s);
        return;
    }
    if (s->handle.done()) {
        Complete(s, frame);
        return;
    }
    if (s->wait.kind == WaitKind::Routine && s->wait.other)
        s->wait.other->waiters.push_back(s->weak_from_this());
    else if (s->wait.kind == WaitKind::EndOfFrame)
        endOfFrameWaiters = true;
}

// A routine that ran to its end wakes the routines awaiting it in the same frame, as nested
// routines do; a stopped one only releases them, on their next check.
void RoutineScheduler::Complete(RoutineState* s, long frame) {
    Finish(s);
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& w : waiters) {
        auto p = w.lock();
        if (!p || p->done || p->running || p->lastFrame == frame) continue;
        if (p->wait.kind != WaitKind::Routine || p->wait.other.get() != s) continue;
        Resume(p.get(), frame);
    }
}

static bool IsDue(const RoutineState* s) {
    switch (s->wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return Time::time + kTimeEpsilon >= s->wait.until;
        case WaitKind::RealSeconds:
            return Time::unscaledTime + kTimeEpsilon >= s->wait.until;
        case WaitKind::Until:
            return !s->wait.pred || s->wait.pred();
        case WaitKind::While:
            return s->wait.pred && !s->wait.pred();
        case WaitKind::Routine:
            return !s->wait.other || s->wait.other->done;
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue(long frame) {
    // Routines started during this pass were already run up to their first wait.
    const size_t n = routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines[i].get();
        if (s->done || s->running || s->lastFrame == frame) continue;
        if (!IsDue(s)) continue;
        Resume(s, frame);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame(long frame) {
    if (!endOfFrameWaiters) {
        Compact();
        return;
    }
    endOfFrameWaiters = false;  // set again by any routine that (still) waits for it
    const size_t n = routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = routines[i].get();
        if (s->done || s->running || s->wait.kind != WaitKind::EndOfFrame) continue;
        if (s->lastEndOfFrame == frame) {
            endOfFrameWaiters = true;
            continue;
        }
        s->lastEndOfFrame = frame;
        Resume(s, frame);
    }
    Compact();
}

void RoutineScheduler::Wake(const std::shared_ptr<RoutineState>& state) {
    RoutineState* s = state.get();
    if (!s || s->done || s->running || s->lastFrame == Time::frameCount) return;
    if (s->wait.kind == WaitKind::EndOfFrame || !IsDue(s)) return;
    // Keep it alive through its own code even if that stops and drops it.
    auto keep = state;
    Resume(s, Time::frameCount);
}

void RoutineScheduler::StopAll() {
    // Index loop: destroying a frame may stop (never start) others.
    for (size_t i = 0; i < routines.size(); ++i)
        if (!routines[i]->done) Finish(routines[i].get());
    routines.clear();
    dirty = false;
}

void RoutineScheduler::Compact() {
    if (!dirty) return;
    dirty = false;
    std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

}  // namespace engine
