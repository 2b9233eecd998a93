#pragma once
// A fresh world per test with the device state (screen, input switches, audio back end, platform
// hooks) put back afterwards, and helpers to build interface trees.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/AudioBackend.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/World.h"

namespace seamtest {

constexpr float kDt = 1.f / 60.f;

class SeamTest : public ::testing::Test {
  protected:
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();

    ~SeamTest() override {
        world.reset();
        engine::Screen::Reset();
        engine::Platform::ResetDefaults();
        engine::AudioBackend::Use(nullptr);
        engine::EventSystem::enabled = true;
        engine::Input::simulateMouseWithTouches = true;
        engine::Input::multiTouchEnabled = true;
    }

    void Step(int frames = 1, float dt = kDt) {
        for (int i = 0; i < frames; ++i) world->Step(dt);
    }

    engine::GameObject* Make(const std::string& name, engine::Transform* parent = nullptr) {
        return world->CreateGameObject(name, parent);
    }

    // A screen-space overlay root canvas scaled from 1080 x 1920 with the given match.
    engine::Canvas* MakeCanvas(const std::string& name = "Canvas", float match = 0.f, int order = 0) {
        auto* go = Make(name);
        auto* c = go->AddComponent<engine::Canvas>();
        c->sortingOrder = order;
        go->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = match;
        return c;
    }

    // An element under parent laid out by anchors, pivot, size delta and anchored position.
    engine::RectTransform* MakeRect(const std::string& name, engine::Transform* parent,
                                    engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                    engine::Vector2 pivot, engine::Vector2 sizeDelta,
                                    engine::Vector2 anchored) {
        auto* go = Make(name, parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->sizeDelta = sizeDelta;
        rt->SetAnchoredPosition(anchored);
        return rt;
    }

    // An image covering the canvas-unit rectangle (x, y, w, h) measured from the parent's lower-left.
    engine::Image* MakeImage(const std::string& name, engine::Transform* parent, float x, float y, float w,
                             float h) {
        auto* rt = MakeRect(name, parent, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {w, h}, {x, y});
        return rt->gameObject->AddComponent<engine::Image>();
    }

    // A press and release at two screen points, each followed by a frame.
    void Tap(engine::Vector2 down, engine::Vector2 up) {
        engine::Input::FeedPointer(down, true);
        Step();
        engine::Input::FeedPointer(up, false);
        Step();
    }
};

}  // namespace seamtest
