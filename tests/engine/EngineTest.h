#pragma once
// A fresh world per test, stepped by hand with a fixed dt, and a component whose hooks a test sets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace enginetest {

constexpr float kDt = 1.f / 60.f;

class Host : public engine::Component {
  public:
    std::function<void(Host&)> onStart, onUpdate, onLateUpdate, onDisable, onDestroy;
    int disableCalls = 0;
    int* destroyCounter = nullptr;  // outlives the component
    // Update and LateUpdate always count as wanted, so a test may set the hooks at any time.
    void Start() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override {
        ++disableCalls;
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        if (destroyCounter) ++*destroyCounter;
        if (onDestroy) onDestroy(*this);
    }
};

// Counts frames that a routine destroyed: a local of this type lives in the routine's frame.
struct FrameGuard {
    int* destroyed;
    explicit FrameGuard(int* d) : destroyed(d) {}
    FrameGuard(const FrameGuard&) = delete;
    ~FrameGuard() { ++*destroyed; }
};

class WorldTest : public ::testing::Test {
  protected:
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();

    void Step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }
    Host* MakeHost(const std::string& name = "host", engine::Transform* parent = nullptr) {
        return world->CreateGameObject(name, parent)->AddComponent<Host>();
    }
    static long Frame() { return engine::Time::frameCount; }
};

}  // namespace enginetest
