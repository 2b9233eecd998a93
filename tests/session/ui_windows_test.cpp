/*
 * Drives a WindowManager through its stack of windows and checks which one shows, when the
 * backdrop is on and in what order the callbacks report. SetUp makes every callback add one line
 * of text to a shared log, which the tests compare with what they expect. Time passes only while
 * Seconds() steps the world, so a check made before it sees the immediate effect of a call.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "session/WindowManager.h"
#include "support/FrameClock.h"

using namespace Korvane;

namespace {


class Windows : public ::testing::Test {
  protected:
    void SetUp() override {
        wm = engine::GameObject::Create("Windows")->AddComponent<WindowManager>();
        bg = engine::GameObject::Create("Dim");
        bg->SetActive(false);
        wm->bBackGround = bg;
        auto note = [this](const char* what) {
            return [this, what](engine::GameObject* w, const std::any& a) {
                // An empty argument is logged as "-". Any other must hold a std::string, since
                // any_cast throws on a different type; a bare literal would arrive as const char*,
                // so the tests wrap theirs.
                std::string arg = a.has_value() ? std::any_cast<std::string>(a) : "-";
                log.push_back(std::string(what) + " " + (w ? w->name : "null") + " " + arg);
            };
        };
        wm->SetWindowCallBack(note("openStart"), note("openEnd"), note("closeStart"), note("closeEnd"));
    }
    engine::GameObject* MakeWindow(const char* name, bool animated) {
        auto* w = engine::GameObject::Create(name);
        w->SetActive(false);
        if (animated) engine::GameObject::Create("Body", w->transform)->AddComponent<engine::Animator>();
        return w;
    }
    void Seconds(float s) {
        // Rounds to the nearest frame, because a plain cast would lose one whenever the division
        // lands just under a whole number: 0.15 s is 9 frames.
        for (int i = 0, n = static_cast<int>(s / kDt + 0.5f); i < n; ++i) world.Step(kDt);
    }

    engine::World world;
    WindowManager* wm = nullptr;
    engine::GameObject* bg = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(Windows, TopWindowIsTheOnlyOneShown) {
    auto* a = MakeWindow("A", true);
    auto* b = MakeWindow("B", true);
    wm->OpenWindow(a);
    wm->OpenWindow(b, std::string("x"), false);
    EXPECT_EQ(wm->GetOpenWindow(), b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_TRUE(b->GetComponentInChildren<engine::Animator>(true)->GetBool("is_open"));
    EXPECT_EQ(log, (std::vector<std::string>{"openStart A -", "openStart B x"}));
    Seconds(0.6f);
    EXPECT_EQ(log.back(), "openEnd B x");

    // Opening the top again does nothing at all.
    log.clear();
    wm->OpenWindow(b);
    Seconds(1.f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(wm->windows.size(), 2u);
}

TEST_F(Windows, AnimatedCloseEndsAfterItsTimeAndReopensTheOneBelow) {
    auto* a = MakeWindow("A", true);
    auto* b = MakeWindow("B", true);
    wm->OpenWindow(a);
    wm->OpenWindow(b);
    Seconds(1.f);
    log.clear();

    EXPECT_TRUE(wm->CloseWindow(std::string("y")));
    EXPECT_EQ(log, (std::vector<std::string>{"closeStart B y"}));
    EXPECT_FALSE(bg->activeSelf());
    EXPECT_TRUE(b->activeSelf());  // still playing its closing animation
    EXPECT_FALSE(b->GetComponentInChildren<engine::Animator>(true)->GetBool("is_open"));
    EXPECT_EQ(wm->GetOpenWindow(), a);
    // A already counts as the open window but stays hidden until B is done. 12 frames pass here
    // and 9 more below, so the close must end after 0.2 s and within 0.35 s.
    Seconds(0.2f);
    EXPECT_FALSE(a->activeSelf());
    Seconds(0.15f);
    EXPECT_EQ(log.back(), "closeEnd B y");
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(bg->activeSelf());
}

TEST_F(Windows, CloseWithoutAnimatorIsImmediate) {
    auto* a = MakeWindow("A", false);
    auto* b = MakeWindow("B", false);
    wm->OpenWindow(a);
    wm->OpenWindow(b);
    EXPECT_TRUE(wm->CloseWindow());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(a->activeSelf());
    Seconds(1.f);
    // rfind from position 0 can match only at the start, which makes this a prefix test: without
    // an Animator no closeEnd comes, even a second later.
    for (const auto& l : log) EXPECT_NE(l.rfind("closeEnd", 0), 0u) << l;
}

TEST_F(Windows, ClosingNeedsAnOpenWindowAndTheRightOne) {
    EXPECT_FALSE(wm->CloseWindow());
    EXPECT_EQ(wm->GetOpenWindow(), nullptr);
    auto* a = MakeWindow("A", false);
    auto* b = MakeWindow("B", false);
    wm->OpenWindow(a);
    wm->OpenWindow(b);
    EXPECT_FALSE(wm->CloseWindow(a, std::any()));
    EXPECT_EQ(wm->GetOpenWindow(), b);
    EXPECT_TRUE(wm->CloseWindow(b, std::any()));
    EXPECT_EQ(wm->GetOpenWindow(), a);
}

TEST_F(Windows, TimedCloseWaitsItsSeconds) {
    auto* a = MakeWindow("A", false);
    wm->OpenWindow(a);
    wm->CloseWindowTimer(0.5f, std::string("t"));
    // 24 frames here and 33 after the next wait, on either side of the 30 that half a second
    // takes.
    Seconds(0.4f);
    EXPECT_EQ(wm->GetOpenWindow(), a);
    Seconds(0.15f);
    EXPECT_EQ(wm->GetOpenWindow(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"openStart A -", "closeStart A t"}));
}

TEST_F(Windows, ReopenedWhileClosingStaysOpen) {
    auto* a = MakeWindow("A", true);
    wm->OpenWindow(a);
    wm->CloseWindow();
    Seconds(0.1f);
    wm->OpenWindow(a);
    // The close was 6 frames old when A came back; these 30 run past the moment it would have
    // hidden the window.
    Seconds(0.5f);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(wm->GetOpenWindow(), a);
}

TEST_F(Windows, InstanceIsTheFirstManager) {
    auto* second = engine::GameObject::Create("More")->AddComponent<WindowManager>();
    EXPECT_EQ(WindowManager::Instance, wm);
    // The second manager still exists at this point, yet it does not take over Instance.
    engine::DestroyImmediate(wm->gameObject);
    EXPECT_EQ(WindowManager::Instance, nullptr);
    (void)second;
}
