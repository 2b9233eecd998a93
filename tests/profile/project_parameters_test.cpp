/*
 * Checks the game's tuning parameters as a record that is filled from JSON, from single texts or
 * from a file, and written back as JSON. Loading treats each key on its own: a good value is set
 * and counted, while a bad or unknown one is logged and leaves the field as it was. Many checks
 * therefore compare ToJson before and after a load, and use a log capture that must be created
 * before the call it observes. The tests also cover the static pointer to the live instance and
 * the parameter file shipped with the game.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "support/TestJson.h"

using namespace Korvane;
using json = nlohmann::json;

TEST(ProjectParametersTest, DefaultsOfTheRecord) {
    const ProjectParameters p;
    // The complete record with its default values. A new or changed parameter has to be entered
    // here too, because the size check below fails on an extra key and the loop on a missing or
    // different one.
    const json expected = Korvane::test::Json(R"({
        "server_time_out": 5, "count_interstitial": 2, "block_interstitial_level": 2, "on_move_video": 3,
        "on_move_extra": 0, "wait_time_reward_ads": 30, "cap_time_pause_ads": 60, "chip_acceleration": 20,
        "chip_max_velocity": 17, "swap_duration": 0.2, "findsolution_duration": 0.2, "findhint_duration": 5,
        "hourlyreward_hour": 4, "dailyreward_hour": 12, "bombs_max": 50, "lifes_limit": 5, "slot_offset": 0.7,
        "music_volume_max": 0.7, "sfx_volume_max": 0.4, "ios_AppID": "", "cognitoIdentityPoolId": "",
        "chip_scale": 0.89, "item_scale": 1.1, "stone_scale": 0.82, "bunny_scale": 0.82, "biscuit_scale": 0.82,
        "jam_scale": 0.6, "sugardrop_scale": 0.45, "weed_scale": 1, "block_scale": 0.82, "chocolate_scale": 1.21,
        "thorn_scale": 0.8, "bag_scale": 0.6, "candle_scale": 0.72, "keybox_scale": 0.72, "keybox_key_scale": 0.7,
        "fx_puzzle_scale": 0.3, "fx_ice_crash_scale": 0.5, "fx_rock_crash_scale": 0.3, "fruit_crash_scale": 0.6,
        "score_remain_moves": 1.1, "dailyRewards": [], "hourlyRewards": [], "weekRewards": [],
        "tournamentRewards": [], "tournament_timeleft": 60, "tournament_endDate": null
    })");
    const json actual = p.ToJson();
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [key, value] : expected.items()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(actual.contains(key));
        // Fields are 32-bit floats, so 0.2 widened to a double is not the 0.2 parsed from this
        // text. Both sides are compared as floats for that reason. A whole number such as the 1 of
        // weed_scale takes the other branch, where JSON numbers compare by value.
        if (value.is_number_float())
            EXPECT_FLOAT_EQ(actual[key].get<float>(), value.get<float>());
        else
            EXPECT_EQ(actual[key], value);
    }
}

TEST(ProjectParametersTest, MainIsTheLiveInstance) {
    {
        // The inner block ends the world's life, which destroys the component and must reset main,
        // so that no pointer to a dead object remains.
        engine::World world;
        auto* p = world.CreateGameObject("Parameters")->AddComponent<ProjectParameters>();
        EXPECT_EQ(ProjectParameters::main, p);
    }
    EXPECT_EQ(ProjectParameters::main, nullptr);
}

TEST(ProjectParametersTest, OverridesAndRewardTables) {
    ProjectParameters p;
    // Number types are accepted across when nothing is lost: the integer 1 for the float
    // slot_offset, and 40.0 for the integer bombs_max. The result counts the keys that were set,
    // here eight.
    const int set = p.LoadFromJson(Korvane::test::Json(R"({
        "count_interstitial": 1, "swap_duration": 0.25, "slot_offset": 1, "ios_AppID": "id123",
        "bombs_max": 40.0,
        "dailyRewards": [{"id": "coins", "count": 50}, {"id": "spoon", "count": 1}],
        "weekRewards": [{"bundle": [{"id": "coins", "count": 10}, {"id": "move", "count": 2}]}, {"bundle": []}],
        "tournament_endDate": "2025-01-31 18:00:00"
    })"));
    EXPECT_EQ(set, 8);
    EXPECT_EQ(p.count_interstitial, 1);
    EXPECT_FLOAT_EQ(p.swap_duration, 0.25f);
    EXPECT_FLOAT_EQ(p.slot_offset, 1.f);
    EXPECT_EQ(p.ios_AppID, "id123");
    EXPECT_EQ(p.bombs_max, 40);
    EXPECT_EQ(p.dailyRewards, (std::vector<PieceReward>{{"coins", 50}, {"spoon", 1}}));
    ASSERT_EQ(p.weekRewards.size(), 2u);
    EXPECT_EQ(p.weekRewards[0].bundle, (std::vector<PieceReward>{{"coins", 10}, {"move", 2}}));
    EXPECT_TRUE(p.weekRewards[1].bundle.empty());
    ASSERT_TRUE(p.tournament_endDate);
    EXPECT_EQ(*p.tournament_endDate, DateTime({2025, 1, 31, 18, 0, 0}));

    // What ToJson gives, LoadFromJson takes back unchanged.
    ProjectParameters q;
    // The round trip covers lists, bundles and the date as well, since p holds values for all of
    // them by now.
    q.LoadFromJson(p.ToJson());
    EXPECT_EQ(q.ToJson(), p.ToJson());
}

TEST(ProjectParametersTest, BadValuesAreLoggedAndKeepTheValue) {
    // Each case holds one bad key and a part of the message expected for it. Among them are 2.5
    // and 99999999999 for an integer, 1e300, which is too large for a float, and a month 13.
    struct Case {
        const char* json;
        const char* logged;
    } cases[] = {
        {R"({"server_time_out": "10"})", "\"server_time_out\" must be an integer"},
        {R"({"server_time_out": 2.5})", "\"server_time_out\" must be an integer"},
        {R"({"server_time_out": 99999999999})", "\"server_time_out\" must be an integer"},
        {R"({"chip_scale": "big"})", "\"chip_scale\" must be a number"},
        {R"({"chip_scale": 1e300})", "\"chip_scale\" must be a number"},
        {R"({"ios_AppID": 5})", "\"ios_AppID\" must be a text"},
        {R"({"dailyRewards": {"id": "coins", "count": 5}})", "\"dailyRewards\" must be a list"},
        {R"({"dailyRewards": [{"id": "coins", "count": 5}, {"id": "spoon"}]})",
         "\"dailyRewards\" must be a list"},
        {R"({"hourlyRewards": [{"id": 3, "count": 5}]})", "\"hourlyRewards\" must be a list"},
        {R"({"weekRewards": [[{"id": "coins", "count": 5}]]})", "\"weekRewards\" must be a list"},
        {R"({"tournament_endDate": "tomorrow"})", "\"tournament_endDate\" must be a date-time"},
        {R"({"tournament_endDate": "2025-13-01 00:00:00"})", "\"tournament_endDate\" must be a date-time"},
        {R"({"swap_durations": 0.3})", "unknown key \"swap_durations\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ProjectParameters p;
        // Starts with a non-empty list so that a partial load would show. In the case whose second
        // reward lacks a count, the sound first entry must not replace this one.
        p.dailyRewards = {{"life", 1}};
        const json before = p.ToJson();
        engine::LogCapture cap;
        EXPECT_EQ(p.LoadFromJson(Korvane::test::Json(c.json)), 0);
        EXPECT_TRUE(cap.Contains(c.logged));
        EXPECT_EQ(p.ToJson(), before);
    }
}

TEST(ProjectParametersTest, OneBadKeyDoesNotStopTheOthers) {
    ProjectParameters p;
    engine::LogCapture cap;
    // Only on_move_extra is set, giving 1. The wrong type and the unknown key log one line each,
    // which makes the two lines counted below.
    EXPECT_EQ(p.LoadFromJson(Korvane::test::Json(R"({"on_move_video": "x", "on_move_extra": 2, "nope": 1})")), 1);
    EXPECT_EQ(p.on_move_video, 3);
    EXPECT_EQ(p.on_move_extra, 2);
    EXPECT_EQ(cap.Lines().size(), 2u);

    // A root that is no object sets nothing and returns 0.
    EXPECT_EQ(p.LoadFromJson(Korvane::test::Json("[1, 2]")), 0);
    EXPECT_TRUE(cap.Contains("expected a JSON object"));
}

// The text is read according to the field's type: a string is taken as it stands, without quotes,
// while a reward list is given as JSON.
TEST(ProjectParametersTest, SetFromText) {
    ProjectParameters p;
    EXPECT_TRUE(p.SetFromText("findhint_duration", "2.5"));
    EXPECT_FLOAT_EQ(p.findhint_duration, 2.5f);
    EXPECT_TRUE(p.SetFromText("cognitoIdentityPoolId", "eu-west-1:abc"));
    EXPECT_EQ(p.cognitoIdentityPoolId, "eu-west-1:abc");
    EXPECT_TRUE(p.SetFromText("tournament_endDate", "2025-02-01 09:00:00"));
    EXPECT_EQ(p.tournament_endDate, DateTime({2025, 2, 1, 9, 0, 0}));
    EXPECT_TRUE(p.SetFromText("hourlyRewards", R"([{"id": "coins", "count": 5}])"));
    EXPECT_EQ(p.hourlyRewards, (std::vector<PieceReward>{{"coins", 5}}));
    engine::LogCapture cap;
    // A failure returns false, logs one line and keeps the default of 50.
    EXPECT_FALSE(p.SetFromText("bombs_max", "many"));
    EXPECT_EQ(p.bombs_max, 50);
    EXPECT_FALSE(p.SetFromText("no_such_field", "1"));
    EXPECT_EQ(cap.Lines().size(), 2u);
}

TEST(ProjectParametersTest, ShippedParametersLoadCleanly) {
    ProjectParameters p;
    engine::LogCapture cap;
    // Reads the real data file, so a misspelt key or a wrong type in it fails here through the log
    // check. The message after that check is evaluated only on failure, when there is a first line
    // to show.
    ASSERT_TRUE(p.LoadFromFile(std::string(ZF_DEFAULT_DATA_DIR) + "/scene/parameters.json"));
    EXPECT_TRUE(cap.Lines().empty()) << cap.Lines().front();
    // The spin wheel has eight segments and the weekly calendar seven days.
    EXPECT_GE(p.dailyRewards.size(), 8u);
    EXPECT_GE(p.weekRewards.size(), 7u);
    EXPECT_FALSE(p.hourlyRewards.empty());
    EXPECT_FALSE(p.tournamentRewards.empty());
    // A reward with a count of 0 or an empty bundle would load without complaint, so both are
    // checked separately.
    for (const auto& r : p.dailyRewards) EXPECT_GT(r.count, 0) << r.id;
    for (const auto& b : p.weekRewards) EXPECT_FALSE(b.bundle.empty());
}

TEST(ProjectParametersTest, MissingOrDamagedFileKeepsDefaults) {
    ProjectParameters p;
    engine::LogCapture cap;
    EXPECT_FALSE(p.LoadFromFile("/nonexistent/parameters.json"));
    const std::string damaged = ::testing::TempDir() + "/damaged_parameters.json";
    {
        // The block closes the stream, which flushes the text to disk before the file is loaded.
        std::ofstream out(damaged);
        out << "{\"bombs_max\": 10,";  // cut off
    }
    EXPECT_FALSE(p.LoadFromFile(damaged));
    EXPECT_TRUE(cap.Contains("cannot read /nonexistent/parameters.json"));
    EXPECT_TRUE(cap.Contains("is not a JSON text"));
    // Compared with a fresh record, because bombs_max stands complete before the cut and still
    // must not be taken over.
    EXPECT_EQ(p.ToJson(), ProjectParameters().ToJson());
}
