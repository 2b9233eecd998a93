/*
 * Keeps open popups as a stack in windows, whose last entry is the one shown. Opening switches the
 * old top off, pushes the new window and raises the start callback, and a coroutine raises the end
 * callback after Time_Open. Closing pops first and then hides the window, at once or after
 * Time_Close when it has an animator, before the entry below is shown again. Later steps therefore
 * look at the stack afresh, since it may have changed during the wait.
 */
#include "session/WindowManager.h"

#include "engine/Animation.h"
#include "engine/Routine.h"

namespace Korvane {

WindowManager* WindowManager::Instance = nullptr;

namespace {
engine::Animator* FirstAnimator(engine::GameObject* window) {
    return window ? window->GetComponentInChildren<engine::Animator>(true) : nullptr;
}
}  // namespace

WindowManager::WindowManager() {
    if (!Instance) Instance = this;
}

WindowManager::~WindowManager() {
    if (Instance == this) Instance = nullptr;
}

engine::GameObject* WindowManager::GetOpenWindow() const {
    return windows.empty() ? nullptr : windows.back().get();
}

void WindowManager::SetWindowCallBack(Callback openStart, Callback openEnd, Callback closeStart,
                                      Callback closeEnd) {
    WindowOpenStart = std::move(openStart);
    WindowOpenEnd = std::move(openEnd);
    WindowCloseStart = std::move(closeStart);
    WindowCloseEnd = std::move(closeEnd);
}

void WindowManager::SetBackground(bool visible) {
    if (engine::GameObject* bg = bBackGround.get()) bg->SetActive(visible);
}

void WindowManager::OpenWindow(engine::GameObject* window, const std::any& args, bool bBG) {
    // A null window or the one already on top is ignored, so a repeated call neither pushes a
    // second entry nor raises the callbacks again.
    if (!window || GetOpenWindow() == window) return;
    // Must come before the push: afterwards GetOpenWindow would return the new window and the old
    // one would stay visible.
    if (engine::GameObject* top = GetOpenWindow()) top->SetActive(false);
    windows.emplace_back(window);
    window->SetActive(true);
    if (bBG) SetBackground(true);
    if (WindowOpenStart) WindowOpenStart(window, args);
    if (engine::Animator* a = FirstAnimator(window)) a->SetBool(is_open, true);
    StartCoroutine(OpenEndRoutine(engine::Ref<engine::GameObject>(window), args));
}

// args is taken by value because the coroutine resumes after the caller's reference may be gone.
engine::Routine WindowManager::OpenEndRoutine(engine::Ref<engine::GameObject> window, std::any args) {
    co_await engine::Seconds(Time_Open);
    if (WindowOpenEnd) WindowOpenEnd(window.get(), args);
}

bool WindowManager::CloseWindow(const std::any& args) {
    // Windows destroyed behind our back are simply gone.
    while (!windows.empty() && !windows.back()) windows.pop_back();
    if (windows.empty()) return false;
    // Copied before pop_back, which destroys the stack's own entry.
    engine::Ref<engine::GameObject> window = windows.back();
    windows.pop_back();
    if (WindowCloseStart) WindowCloseStart(window.get(), args);
    if (engine::GameObject* bg = bBackGround.get(); bg && bg->activeSelf()) bg->SetActive(false);
    if (engine::Animator* a = FirstAnimator(window.get())) {
        a->SetBool(is_open, false);
        StartCoroutine(CloseEndRoutine(window, args));
    } else {
        window->SetActive(false);
        ReopenTop();
    }
    // True means that closing has begun. With an animator the window stays active for another
    // Time_Close seconds.
    return true;
}

bool WindowManager::CloseWindow(engine::GameObject* window, const std::any& args) {
    // With A below B on the stack, asking to close A returns false and changes nothing.
    if (!window || GetOpenWindow() != window) return false;
    return CloseWindow(args);
}

engine::Routine WindowManager::CloseEndRoutine(engine::Ref<engine::GameObject> window, std::any args) {
    co_await engine::Seconds(Time_Close);
    if (WindowCloseEnd) WindowCloseEnd(window.get(), args);
    // Reopened while it was closing: it stays open.
    if (engine::GameObject* w = window.get(); w && !IsOnStack(w)) w->SetActive(false);
    // Shows whatever is on top by now, which may be a window opened during the wait. With an empty
    // stack it does nothing.
    ReopenTop();
}

bool WindowManager::IsOnStack(const engine::GameObject* window) const {
    for (const auto& w : windows)
        if (w.get() == window) return true;
    return false;
}

void WindowManager::ReopenTop() {
    engine::GameObject* top = GetOpenWindow();
    if (!top) return;
    top->SetActive(true);
    SetBackground(true);
}

void WindowManager::CloseWindowTimer(float time, const std::any& args) {
    StartCoroutine(CloseTimerRoutine(time, args));
}

engine::Routine WindowManager::CloseTimerRoutine(float time, std::any args) {
    co_await engine::Seconds(time);
    CloseWindow(args);
}

}  // namespace Korvane
