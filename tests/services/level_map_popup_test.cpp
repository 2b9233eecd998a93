// The map's start-up popups on the real scene: the map first, the start-up event once a run, and
// the weekly calendar opened over the map when it is due, at most once a run.
#include <gtest/gtest.h>

#include <functional>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "profile/TickTime.h"
#include "services/ServiceAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

namespace Korvane {
namespace {

class MapPopups : public GameTest {
  protected:
    MapPopups() { FullScene(); }
    UIAssistant& Ui() { return *UIAssistant::main; }
    UserProfile& Profile() { return *ProfileAssistant::main->local_profile; }
    bool AtRest(const std::string& page) {
        for (int i = 0; i < 1200; ++i) {
            if (Ui().CurrentPage == page && CPanel::uiAnimation == 0) return true;
            Step();
        }
        return false;
    }
    int Logged(const std::string& name) {
        int n = 0;
        for (const auto& e : TrackingAssistant::Recorded()) n += e.name == name;
        return n;
    }
    // The calendar comes with the scene; a scene without it is one whose page is left empty.
    void TakeTheCalendarAway() {
        const auto children = Ui().FindPanel("WeekReward")->gameObject->transform->children();
        for (engine::Transform* t : children) engine::DestroyImmediate(t->gameObject);
    }
};

TEST_F(MapPopups, TheCalendarOpensOverTheMapWhenDueAndOnlyOnceARun) {
    ASSERT_NE(ProfileAssistant::main->local_profile, nullptr);
    Profile().week_reward = TickTime::Now().AddDays(-1);
    ServiceAssistant::main->LevelMapPopup(ServiceAssistant::EventPopup::EVENT_STARTUP);
    ASSERT_TRUE(AtRest("WeekReward"));
    EXPECT_TRUE(Ui().GetPanelVisible("LevelList"));
    EXPECT_EQ(Logged("i_scene_main"), 1);
    EXPECT_TRUE(ServiceAssistant::main->daily_reward_showed);

    // Back from a level: the map again, no start-up event, no second calendar.
    ServiceAssistant::main->LevelMapPopup(ServiceAssistant::EventPopup::NONE);
    ASSERT_TRUE(AtRest("LevelList"));
    Step(30);
    EXPECT_EQ(Ui().CurrentPage, "LevelList");
    EXPECT_EQ(Logged("i_scene_main"), 1);
}

TEST_F(MapPopups, NoCalendarBeforeItsTimeOrWithoutItsPage) {
    struct Case {
        bool contents;
        double dueInDays;
    };
    for (const Case c : {Case{true, 1.0}, Case{false, -1.0}}) {
        SCOPED_TRACE(testing::Message() << "contents " << c.contents << ", due in " << c.dueInDays);
        ServiceAssistant::main->daily_reward_showed = false;
        if (!c.contents) TakeTheCalendarAway();
        ASSERT_NE(ProfileAssistant::main->local_profile, nullptr);
        Profile().week_reward = TickTime::Now().AddDays(c.dueInDays);
        ServiceAssistant::main->LevelMapPopup(ServiceAssistant::EventPopup::EVENT_STARTUP);
        ASSERT_TRUE(AtRest("LevelList"));
        Step(30);
        EXPECT_EQ(Ui().CurrentPage, "LevelList");
        EXPECT_FALSE(ServiceAssistant::main->daily_reward_showed);
    }
}

}  // namespace
}  // namespace Korvane
