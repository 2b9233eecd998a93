/*
 * Logs events and transactions through TrackingAssistant's static calls and reads them back from
 * the lists it keeps in memory. Each case opens an engine::World first, and adding the component
 * to an object in it is what starts recording. That start leaves one "user" event of its own,
 * which the cases clear, count or step over with back(). Dates come from Platform::now and
 * installDate, which can be replaced to make them predictable. The lists and `main` are static but
 * end with the world, so a case starts from an empty record.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/TrackingAssistant.h"

using namespace Korvane;

namespace {
using Options = std::vector<std::string>;
}

TEST(Tracking, NothingIsRecordedBeforeTheSdkIsUp) {
    engine::World world;
    // Dropped, not held back for later: once the component exists the record has one entry, not
    // two.
    TrackingAssistant::LogEvent("c_button", "field", "level_0001", "quit");
    EXPECT_TRUE(TrackingAssistant::Recorded().empty());
    engine::GameObject::Create("Tracking")->AddComponent<TrackingAssistant>();
    ASSERT_EQ(TrackingAssistant::Recorded().size(), 1u);
    // The SDK reports its start itself, without options.
    EXPECT_EQ(TrackingAssistant::Recorded()[0].name, "user");
    EXPECT_TRUE(TrackingAssistant::Recorded()[0].options.empty());
}

TEST(Tracking, EventsKeepTheirOrderAndOptionsAsText) {
    engine::World world;
    engine::GameObject::Create("Tracking")->AddComponent<TrackingAssistant>();
    // Removes the "user" event left by the start, so that ev[0] is the first event logged below.
    TrackingAssistant::ClearRecorded();

    TrackingAssistant::LogEvent("i_scene_start_0000", "level_0001", "get", 0, 30, 0);
    TrackingAssistant::LogEvent("c_ad_reward", "nomoremoves", "level_0012", std::string("moves"), 3);
    TrackingAssistant::LogEvent("i_scene_main", "success");
    TrackingAssistant::LogEvent("c_item_use", "field", "level_0002", "spoon", 1.5f, true);

    const auto& ev = TrackingAssistant::Recorded();
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].name, "i_scene_start_0000");
    EXPECT_EQ(ev[0].options, (Options{"level_0001", "get", "0", "30", "0"}));
    EXPECT_EQ(ev[1].name, "c_ad_reward");
    EXPECT_EQ(ev[1].options, (Options{"nomoremoves", "level_0012", "moves", "3"}));
    EXPECT_EQ(ev[2].options, (Options{"success"}));
    EXPECT_EQ(ev[3].options, (Options{"field", "level_0002", "spoon", "1.5", "true"}));
}

TEST(Tracking, SdkParametersCarryDatesThenNumberedOptions) {
    engine::World world;
    // 2026-03-05 10:00 local time.
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean 2026 and March.
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = 10;
    // A negative value lets mktime work out daylight saving itself, so the hour stays 10 in any
    // time zone.
    tm.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    // `when` is captured by value because the function is stored in a static and must not refer to
    // this local.
    engine::Platform::now = [when] { return when; };
    engine::GameObject::Create("Tracking")->AddComponent<TrackingAssistant>();
    TrackingAssistant::installDate = [] { return std::string("260101"); };

    TrackingAssistant::LogEvent("c_scene_win", "level_0003", "share");
    const auto& p = TrackingAssistant::Recorded().back().parameters;
    using P = std::vector<std::pair<std::string, std::string>>;
    // Pairs in a vector, not a map, so the order is checked too: both dates come before the
    // options.
    EXPECT_EQ(p, (P{{"install_date", "260101"},
                    {"log_date", "260305"},
                    {"option1", "level_0003"},
                    {"option2", "share"}}));
    // The replaced clock is shared by the whole process and would stay fixed for later tests.
    engine::Platform::ResetDefaults();
}

TEST(Tracking, RecordIsClearedWithTheWorld) {
    {
        engine::World world;
        engine::GameObject::Create("Tracking")->AddComponent<TrackingAssistant>();
        TrackingAssistant::LogEvent("c_agreement", "accept");
        TrackingAssistant::LogTransaction("coins_100", "com.example.coins100");
        // The start's "user" event and "c_agreement"; the transaction goes to its own list and
        // does not add a third.
        EXPECT_EQ(TrackingAssistant::Recorded().size(), 2u);
        EXPECT_EQ(TrackingAssistant::RecordedTransactions().size(), 1u);
    }
    EXPECT_TRUE(TrackingAssistant::Recorded().empty());
    EXPECT_TRUE(TrackingAssistant::RecordedTransactions().empty());
    EXPECT_EQ(TrackingAssistant::main, nullptr);
}

TEST(Tracking, CoveredGameStandsStill) {
    engine::World world;
    auto* t = engine::GameObject::Create("Tracking")->AddComponent<TrackingAssistant>();
    // The argument tells whether the game is visible: false freezes time at scale 0, true lets it
    // run at 1.
    t->OnHideGame(false);
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    t->OnHideGame(true);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
}
