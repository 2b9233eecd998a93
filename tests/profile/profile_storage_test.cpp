// The profile as a set of preference keys: what a fresh device reads, what loading repairs,
// the rules applied on loading and saving, and damaged or tampered values.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "board/Level.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"
#include "profile/AchievementsAssistant.h"
#include "profile/KorvanePrefs.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProfileTestSupport.h"
#include "profile/UserProfileUtils.h"

using namespace Korvane;

namespace {

class ProfileStorage : public Korvane::testing::PrefsFolder {
  protected:
    // Closing first makes the profile come from the file, so a test sees what was really stored.
    std::shared_ptr<UserProfile> Reload() {
        engine::PlayerPrefs::Close();
        return UserProfileUtils::ReadProfileFromDevice();
    }
    // A store holding exactly these texts.
    void Store(std::initializer_list<std::pair<const char*, const char*>> keys) {
        // Goes through SetString for every key, so a key can hold text that its typed setter would
        // never produce. Keys that are not named keep what they held.
        for (const auto& [k, v] : keys) KorvanePrefs::SetString(k, v);
        ASSERT_TRUE(KorvanePrefs::Save());
    }
};

}  // namespace

// With nothing stored the level starts at 1, not 0, and an install date is filled in although no
// key holds one.
TEST_F(ProfileStorage, AFreshDevice) {
    auto p = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_EQ(p->current_level, 1);
    EXPECT_EQ(p->movesPoint, 0);
    EXPECT_TRUE(p->inventory.empty());
    EXPECT_TRUE(p->score.empty());
    EXPECT_TRUE(p->achievements.empty());
    EXPECT_FALSE(p->lastSave.IsSet());
    EXPECT_EQ(p->install_date, "240505");
}

TEST_F(ProfileStorage, EverythingWrittenReadsBack) {
    UserProfile p;
    p.current_level = 7;
    p.movesPoint = -12;
    p.agree_terms_version = 11;
    p.week_reward_count = 3;
    p.daily_raward = TickTime::Now().AddHours(12);
    p.hourly_reward = TickTime::Now().AddHours(4);
    p.week_reward = TickTime::Now().AddDays(1);
    p.rateit_time = TickTime::Now().AddDays(7);
    p.next_pause_time_ads = TickTime::Now().AddSeconds(60);
    // This time is taken in UTC and the others from Now, so both sources go through the store.
    p.life_time = TickTime::UtcNow().AddMinutes(30);
    p.playing_level = 7;
    p.install_date = "240101";
    p.inventory = {{"coins", 900}, {"life", 4}};
    p.achievements = {{"game_win", {6, 0}}};
    p.score = {{1, 5000}, {2, 3000}};
    p.stars = {{1, 3}, {2, 1}};
    p.got_rewards = {{"daily", {2, 0}}};
    UserProfileUtils::WriteProfileOnDevice(p);
    // Writing updates lastSave in the profile itself, but the text stored is the value it had
    // before. The clock moves 60 seconds between the saves, so the first save's time can be told
    // from the second's.
    const TickTime saved = p.lastSave;
    Advance(60);
    UserProfileUtils::WriteProfileOnDevice(p);  // the second save stores the first one's time

    auto r = Reload();
    EXPECT_EQ(r->current_level, 7);
    EXPECT_EQ(r->movesPoint, -12);
    EXPECT_EQ(r->agree_terms_version, 11);
    EXPECT_EQ(r->week_reward_count, 3);
    EXPECT_EQ(r->lastSave, saved);
    EXPECT_EQ(r->daily_raward, p.daily_raward);
    EXPECT_EQ(r->hourly_reward, p.hourly_reward);
    EXPECT_EQ(r->week_reward, p.week_reward);
    EXPECT_EQ(r->rateit_time, p.rateit_time);
    EXPECT_EQ(r->next_pause_time_ads, p.next_pause_time_ads);
    EXPECT_EQ(r->life_time, p.life_time);
    EXPECT_EQ(r->playing_level, 7);
    EXPECT_EQ(r->install_date, "240101");
    EXPECT_EQ(r->inventory, p.inventory);
    EXPECT_EQ(r->achievements, p.achievements);
    EXPECT_EQ(r->stars, p.stars);
    EXPECT_EQ(r->got_rewards, p.got_rewards);
    // Loading stored scores adds entries for levels -1 and 0 with a score of 0, which were never
    // written.
    EXPECT_EQ(r->score, (std::map<int, int>{{-1, 0}, {0, 0}, {1, 5000}, {2, 3000}}));
    // These pin the stored format: compact JSON with the keys in order, and an achievement as an
    // array of two numbers. Changing it would affect profiles already on devices.
    EXPECT_EQ(KorvanePrefs::GetString("pf_inventory"), R"({"coins":900,"life":4})");
    EXPECT_EQ(KorvanePrefs::GetString("pf_achievement"), R"({"game_win":[6,0]})");
}

TEST_F(ProfileStorage, AScoreForTheCurrentLevelAdvancesItOnce) {
    // Level 1 has a score, so loading moves the player to 2. Level 2 has a score as well, but the
    // advance is a single step per load and does not run on to 3.
    Store({{"pf_current_level", "1"}, {"pf_score", R"({"1":5000,"2":700})"}});
    auto p = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_EQ(p->current_level, 2);
    EXPECT_EQ(p->score, (std::map<int, int>{{-1, 0}, {0, 0}, {1, 5000}, {2, 700}}));

    // The last level there can be stays the last.
    Store({{"pf_current_level", "2147483647"}, {"pf_score", R"({"2147483647":1})"}});
    EXPECT_EQ(Reload()->current_level, 2147483647);
}

TEST_F(ProfileStorage, MovesPointLosesAfterTwoDaysAwayAboveLevelTen) {
    // Two days away count from exactly 2.0 and cost 25 points: 40 becomes 15, and -10 stops at the
    // floor of -25. At 1.9 days, at level 10, or with a last save in the future, the point is
    // unchanged.
    struct Case {
        int level;
        int movesPoint;
        double daysAway;
        int expected;
    } cases[] = {
        {12, 40, 2.5, 15}, {12, 40, 2.0, 15},   {12, 40, 1.9, 40},
        {10, 40, 3.0, 40}, {12, -10, 3.0, -25}, {12, 40, -5.0, 40} /* the clock went back */,
    };
    for (const auto& c : cases) {
        // Clears what the previous case left, so each case depends on its own three keys.
        engine::PlayerPrefs::DeleteAll();
        KorvanePrefs::SetInt("pf_current_level", c.level);
        KorvanePrefs::SetInt("pf_movespoint", c.movesPoint);
        KorvanePrefs::SetString("pf_last_save", TickTime::Now().AddDays(-c.daysAway).ToText());
        EXPECT_EQ(UserProfileUtils::ReadProfileFromDevice()->movesPoint, c.expected)
            << "level " << c.level << ", " << c.daysAway << " days";
    }
}

TEST_F(ProfileStorage, DamagedTextsReadAsAbsentAndTheRestLoads) {
    // Mixes whole values that cannot be parsed with objects in which single members are bad,
    // because the two are treated differently.
    Store({{"pf_current_level", "abc"},
           {"pf_movespoint", "5"},
           {"pf_inventory", "[1,2]"},
           {"pf_score", "{not json"},
           {"pf_stars", R"({"1":2,"x":3,"2":"three"})"},
           {"pf_achievement", R"({"game_win":[4],"game_lose":[3,1],"use_booster":"x"})"},
           {"pf_got_rewards", R"({"daily":[],"hourly":[1,"a",2],"x":5})"},
           {"pf_daily_reward", "tomorrow"},
           {"pf_hourly_reward", TickTime::Now().ToText().c_str()}});
    // The capture has to exist before the reload, since the messages checked at the end are logged
    // while the profile is read.
    engine::LogCapture log;
    auto p = Reload();
    EXPECT_EQ(p->current_level, 1);  // unreadable reads as 0, which is 1
    EXPECT_EQ(p->movesPoint, 5);
    EXPECT_TRUE(p->inventory.empty());
    EXPECT_TRUE(p->score.empty());
    // In a readable object just the bad members are dropped: the key x is no number and "three" is
    // no count, but level 1 keeps its 2 stars.
    EXPECT_EQ(p->stars, (std::map<int, int>{{1, 2}}));
    // An achievement needs both numbers, so the one-element array and the plain text are left out.
    EXPECT_EQ(p->achievements, (std::map<std::string, AchievementKeeper>{{"game_lose", {3, 1}}}));
    // A bad element is skipped inside its list, so hourly keeps 1 and 2. An empty list and a value
    // that is no list leave no entry.
    EXPECT_EQ(p->got_rewards, (std::map<std::string, std::vector<int>>{{"hourly", {1, 2}}}));
    EXPECT_FALSE(p->daily_raward.IsSet());
    EXPECT_TRUE(p->hourly_reward.IsSet());
    for (const char* key : {"'pf_inventory' is not a JSON object", "'pf_score' is not a JSON object",
                            "'pf_daily_reward' holds no date-time", "'pf_stars' member 'x'"})
        EXPECT_TRUE(log.Contains(key)) << key;
}

TEST_F(ProfileStorage, ATamperedValueIsMissingWhileTheRestOfTheProfileLoads) {
    UserProfile p;
    // The only score is for level 8, so loading finds none for level 9 and does not advance the
    // level. The checks below can expect the same 9.
    p.current_level = 9;
    p.inventory = {{"coins", 120}};
    p.score = {{8, 4000}};
    UserProfileUtils::WriteProfileOnDevice(p);
    engine::PlayerPrefs::Close();
    // Someone gives themselves coins by editing the file.
    sqlite3* db = nullptr;
    // The edit changes the value but not its tag, and leaves the copy alone.
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            db, R"(UPDATE prefs SET value = CAST('{"coins":999999}' AS BLOB) WHERE key = 'pf_inventory')",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    engine::LogCapture log;
    auto r = UserProfileUtils::ReadProfileFromDevice();
    // The edit is not believed: the sound copy of the row is read instead.
    EXPECT_EQ(r->inventory, (std::map<std::string, int>{{"coins", 120}}));
    EXPECT_EQ(r->current_level, 9);
    EXPECT_EQ(r->score.at(8), 4000);
    // The failed check is logged even though the copy supplied the value.
    EXPECT_TRUE(log.Contains("'pf_inventory' failed its integrity check"));
}

// Saving an empty map does not overwrite the stored text, so clearing the inventory in memory does
// not clear it on the device: the 10 coins are back after a reload.
TEST_F(ProfileStorage, AnEmptyMapKeepsItsPreviousText) {
    UserProfile p;
    p.inventory = {{"coins", 10}};
    UserProfileUtils::WriteProfileOnDevice(p);
    p.inventory.clear();
    UserProfileUtils::WriteProfileOnDevice(p);
    EXPECT_EQ(Reload()->inventory.at("coins"), 10);
}

// Saving on a day of the month other than the previous save's counts one day of attendance.
TEST_F(ProfileStorage, AttendanceOnlyOnANewDayOfTheMonth) {
    engine::World world;
    world.CreateGameObject("AchievementsAssistant")->AddComponent<AchievementsAssistant>();
    auto* owner = world.CreateGameObject("ProfileAssistant")->AddComponent<ProfileAssistant>();
    // A reference to the profile the assistant itself saves, so the counts below are read straight
    // from memory.
    UserProfile& p = *owner->local_profile;
    // Uses at, which throws if the achievement has no entry yet, so it is first called after the
    // first save.
    auto attendance = [&] { return p.achievements.at("quest_attendance").count; };

    // Only the day number is compared with the previous save. The 5th differs from the 1st and
    // counts, 5 May after 5 April does not, and 6 May brings the count to 2.
    SetClock({2024, 4, 5, 9, 0, 0});
    owner->SaveUserInventory();  // the first save: the unset time lies on the 1st
    EXPECT_EQ(attendance(), 1);
    SetClock({2024, 4, 5, 23, 0, 0});
    owner->SaveUserInventory();
    EXPECT_EQ(attendance(), 1);
    SetClock({2024, 5, 5, 8, 0, 0});  // a month later, the same day of the month
    owner->SaveUserInventory();
    EXPECT_EQ(attendance(), 1);
    SetClock({2024, 5, 6, 0, 0, 1});
    owner->SaveUserInventory();
    EXPECT_EQ(attendance(), 2);
}

// A save cut short (the process killed between two of its writes, or the disk failing) leaves the
// previous profile whole: never the new level with the old scores, say.
TEST_F(ProfileStorage, AnInterruptedSaveLeavesThePreviousProfile) {
    UserProfile before;
    before.current_level = 4;
    before.inventory = {{"coins", 100}};
    before.score = {{3, 2000}};
    UserProfileUtils::WriteProfileOnDevice(before);
    // Closed before the death test forks, because an SQLite connection must not be carried into a
    // child process.
    engine::PlayerPrefs::Close();

    auto after = [] {
        UserProfile p;
        p.current_level = 5;
        p.inventory = {{"coins", 40}};
        p.score = {{3, 2000}, {4, 3000}};
        return p;
    };
    EXPECT_EXIT(
        {
            UserProfile p = after();
            engine::PlayerPrefs::onRowWritten = [](size_t rows) {
                // _exit ends the child at once, without destructors or a commit, as a killed
                // process would. Code 9 also proves that the third row was reached, since a save
                // that ran through would exit with 0.
                if (rows == 3) ::_exit(9);
                return true;
            };
            UserProfileUtils::WriteProfileOnDevice(p);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(9), "");
    // The parent reads the file the child left behind. Level, coins and scores must all be the old
    // ones, because a mixture would mean the rows are not saved as one unit.
    auto read = Reload();
    EXPECT_EQ(read->current_level, 4);
    EXPECT_EQ(read->inventory.at("coins"), 100);
    EXPECT_EQ(read->score.count(4), 0u);

    // The disk failing instead: the same, and the next save that works writes it all.
    UserProfile p = after();
    // Here the hook refuses from the third row on, so the first two rows are accepted and then
    // have to be undone.
    engine::PlayerPrefs::onRowWritten = [](size_t rows) { return rows < 3; };
    UserProfileUtils::WriteProfileOnDevice(p);
    engine::PlayerPrefs::onRowWritten = nullptr;
    EXPECT_EQ(Reload()->current_level, 4);
    // The profile in memory survived the failed save, so writing it again with the hook removed
    // stores all of it.
    UserProfileUtils::WriteProfileOnDevice(p);
    read = Reload();
    EXPECT_EQ(read->current_level, 5);
    EXPECT_EQ(read->inventory.at("coins"), 40);
    EXPECT_EQ(read->score.at(4), 3000);
}
