// Damaged profile rows: what the other rows prove is rebuilt, a value whose row is damaged is read
// from its copy, the damaged row is kept aside, and the player hears once that something could
// not be read or saved.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProfileTestSupport.h"
#include "profile/UserProfileUtils.h"

using namespace Korvane;

namespace {

class ProfileRecovery : public Korvane::testing::PrefsFolder {
  protected:
    // Edits the store file through its own connection. Callers close PlayerPrefs first, so the
    // next read opens the file again and meets the edit. A failed ASSERT here leaves only this
    // helper, not the test.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    // Both stored rows of key fail their check from now on.
    void Damage(const std::string& key) {
        // Damaging one table would not be enough, because a bad row in prefs is answered from its
        // copy in prefs_copy.
        Sql("UPDATE prefs SET tag = x'00' WHERE key = '" + key +
            "'; UPDATE prefs_copy SET tag = x'01' WHERE key = '" + key + "'");
    }
    // The scores end at level 11, so the highest scored level plus one is 12, the same as
    // current_level. That is what lets a lost level be rebuilt exactly.
    static UserProfile Player() {
        UserProfile p;
        p.current_level = 12;
        for (int level = 1; level <= 11; ++level) p.score[level] = 1000 + level;
        p.inventory = {{"coins", 2600}, {"spoon", 3}, {"life", 5}};
        return p;
    }
};

}  // namespace

TEST_F(ProfileRecovery, TheCurrentLevelIsRebuiltFromTheScoresAndTheDamagedRowKept) {
    UserProfile p = Player();
    ASSERT_TRUE(UserProfileUtils::WriteProfileOnDevice(p));
    engine::PlayerPrefs::Close();
    Damage("pf_current_level");

    auto read = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_EQ(read->current_level, 12);
    // The key is still reported as unreadable although its value could be rebuilt from the scores.
    EXPECT_EQ(UserProfileUtils::UnreadableKeys(), std::vector<std::string>{"pf_current_level"});
    // Writing the rebuilt profile replaces the damaged rows, so the level reads as 12 again after
    // another close.
    ASSERT_TRUE(UserProfileUtils::WriteProfileOnDevice(*read));
    engine::PlayerPrefs::Close();
    EXPECT_EQ(UserProfileUtils::ReadProfileFromDevice()->current_level, 12);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM prefs_damaged WHERE key = 'pf_current_level'",
                           -1, &st, nullptr),
        SQLITE_OK);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "12");
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(rows, 2);  // the row and its copy, as they were
}

TEST_F(ProfileRecovery, ADamagedInventoryRowKeepsEveryCoinAndBooster) {
    UserProfile p = Player();
    ASSERT_TRUE(UserProfileUtils::WriteProfileOnDevice(p));
    engine::PlayerPrefs::Close();
    // Only the value in prefs changes. Its tag no longer matches, while the row in prefs_copy
    // stays sound and supplies the inventory.
    Sql("UPDATE prefs SET value = CAST('{\"coins\":1}' AS BLOB) WHERE key = 'pf_inventory'");

    auto read = UserProfileUtils::ReadProfileFromDevice();
    EXPECT_EQ(read->inventory, p.inventory);
    // A value read from its copy is listed as recovered, not as unreadable. Only a key with both
    // rows damaged ends up in the other list.
    EXPECT_TRUE(UserProfileUtils::UnreadableKeys().empty());
    EXPECT_EQ(engine::PlayerPrefs::RecoveredKeys(), std::vector<std::string>{"pf_inventory"});
}

TEST_F(ProfileRecovery, ThePlayerIsToldOnceWhenARowCannotBeReadOrTheProfileSaved) {
    UserProfile p = Player();
    ASSERT_TRUE(UserProfileUtils::WriteProfileOnDevice(p));
    engine::PlayerPrefs::Close();
    Damage("pf_inventory");

    engine::World world;
    std::vector<std::string> told;
    // The listener is added before the component exists, because the first notice is already
    // expected once AddComponent returns. It holds a reference to told, so it has to be removed
    // before the test ends.
    const int listener = ProfileAssistant::onPlayerNotice.AddListener(
        [&told](const std::string& text) { told.push_back(text); });
    auto* profile = world.CreateGameObject("Profile")->AddComponent<ProfileAssistant>();
    EXPECT_EQ(told, std::vector<std::string>{ProfileAssistant::noticeUnreadable});

    // A hook that returns false makes the write fail. Three saves fail below, yet just one further
    // notice arrives.
    engine::PlayerPrefs::onRowWritten = [](size_t) { return false; };  // the disk is full
    for (int i = 0; i < 3; ++i) {
        (*profile->local_profile)["coins"] += 10;
        profile->SaveUserInventory();
    }
    EXPECT_EQ(told, (std::vector<std::string>{ProfileAssistant::noticeUnreadable,
                                              ProfileAssistant::noticeCannotSave}));
    // Kept in memory, and written by the first save that goes through.
    engine::PlayerPrefs::onRowWritten = nullptr;
    // The unreadable inventory started without coins, so three rounds of 10 in memory make the 30
    // read back at the end. The successful save adds no notice.
    profile->SaveUserInventory();
    EXPECT_EQ(told.size(), 2u);
    ProfileAssistant::onPlayerNotice.RemoveListener(listener);
    engine::PlayerPrefs::Close();
    EXPECT_EQ(UserProfileUtils::ReadProfileFromDevice()->Item("coins"), 30);
}
