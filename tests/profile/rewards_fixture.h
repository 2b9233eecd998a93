/*
 * Builds a fresh engine world with the reward services as components and keeps raw pointers to
 * them for the test body. SetUp readies the base class and the clock before Start builds the
 * world, and TearDown drops the world before the base class cleans up. Calling Start again
 * imitates a restart: the pointers then refer to the new components. Step and StepUntil advance
 * that world in frames of a sixtieth of a second.
 */
#pragma once
// The timed rewards without the whole scene: parameters, tracking, notifications, adverts with
// the stand-in network, and the profile, in a world of their own with the test's clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "profile/ProfileTestSupport.h"
#include "services/AdsAssistantS.h"
#include "services/NotificationAssistant.h"
#include "services/StandInAdProvider.h"
#include "services/TrackingAssistant.h"

namespace Korvane::testing {

class RewardsTest : public PrefsFolder {
  protected:
    // Owns the game objects behind the pointers below, so a pointer copied by a test dangles once
    // Start or TearDown resets the world.
    std::unique_ptr<engine::World> world;
    ProjectParameters* params = nullptr;
    NotificationAssistant* notes = nullptr;
    AdsAssistantS* ads = nullptr;
    StandInAdProvider* network = nullptr;
    // Start leaves this list as it is, so it holds the notifications of every run within one test.
    std::vector<std::pair<std::string, std::string>> delivered;

    void SetUp() override {
        PrefsFolder::SetUp();
        SetClock({2026, 3, 14, 22, 30, 0});
        Start();
    }
    void TearDown() override {
        world.reset();
        PrefsFolder::TearDown();
    }
    // A new run on the same preferences.
    void Start() {
        // The old world goes first, so that two worlds never exist side by side.
        world.reset();
        world = std::make_unique<engine::World>();
        engine::Random::InitState(5);
        LocalNotifications::deliver = [this](const std::string& title, const std::string& text) {
            delivered.emplace_back(title, text);
        };
        auto* go = engine::GameObject::Create("Services");
        params = go->AddComponent<ProjectParameters>();
        go->AddComponent<TrackingAssistant>();
        notes = go->AddComponent<NotificationAssistant>();
        ads = go->AddComponent<AdsAssistantS>();
        go->AddComponent<ProfileAssistant>();
        network = engine::GameObject::Create("StandInAds")->AddComponent<StandInAdProvider>();
        network->settings.loadDelay = 0.1f;
        network->settings.videoSeconds = 2.f;
        StandInAdProvider::Views v;
        v.video = engine::GameObject::Create("Video");
        network->SetViews(v);
        ads->SetProvider(network, network);
    }
    UserProfile& Profile() { return *ProfileAssistant::main->local_profile; }
    // Adding 0.5 rounds to the nearest frame: 0.1 s gives 6 frames even if the float product lands
    // just below 6.
    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) world->Step(1.f / 60.f);
    }
    // Steps until done() holds; false when maxSeconds passed first.
    bool StepUntil(const std::function<bool()>& done, float maxSeconds = 120.f) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.f); ++i) {
            if (done()) return true;
            world->Step(1.f / 60.f);
        }
        return done();
    }
    int Logged(const std::string& name, const std::string& lastOption = "") const {
        int n = 0;
        for (const auto& e : TrackingAssistant::Recorded())
            n += e.name == name && (lastOption.empty() || (!e.options.empty() && e.options.back() == lastOption));
        return n;
    }
};

}  // namespace Korvane::testing
