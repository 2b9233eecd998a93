// The preference store: values survive a close and reopen, a save is one transaction (an
// interrupted or failed save leaves the previous one), and values whose integrity tag does not
// verify read as missing with a log line while the rest loads.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

class PrefsStore : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("zf_prefs_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        PlayerPrefs::Close();
    }
    void TearDown() override {
        PlayerPrefs::onRowWritten = nullptr;
        PlayerPrefs::Close();
        engine::Application::SetPersistentDataPath("");
        fs::remove_all(dir);
    }

    // The app ends without saving (a crash, or the power going).
    static void Restart() { PlayerPrefs::Close(); }

    // Runs SQL on the store file behind the store's back.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    void SaveThree() {
        PlayerPrefs::SetString("a", "1");
        PlayerPrefs::SetString("b", "2");
        PlayerPrefs::SetString("c", "3");
        ASSERT_TRUE(PlayerPrefs::Save());
    }
};

}  // namespace

TEST_F(PrefsStore, SavedValuesSurviveARestartUnsavedOnesDoNot) {
    PlayerPrefs::SetString("kept", "yes");
    PlayerPrefs::SetString("bytes", std::string("a\0b\xff", 4));
    PlayerPrefs::SetString("gone", "x");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetString("unsaved", "lost");
    PlayerPrefs::SetString("kept", "changed but not saved");
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    Restart();

    EXPECT_EQ(PlayerPrefs::GetString("kept"), "yes");
    EXPECT_EQ(PlayerPrefs::GetString("bytes"), std::string("a\0b\xff", 4));
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());

    // A normal end writes what is pending.
    PlayerPrefs::SetString("at exit", "1");
    PlayerPrefs::SaveAndClose();
    EXPECT_EQ(PlayerPrefs::GetString("at exit"), "1");
    EXPECT_TRUE(fs::exists(dir / "prefs.key"));
    EXPECT_EQ(fs::file_size(dir / "prefs.key"), 32u);
}

TEST_F(PrefsStore, ATamperedValueReadsAsMissingWithALogLineAndTheRestLoads) {
    SaveThree();
    Restart();
    // Both stored copies: with one of them sound the value is read from it.
    Sql("UPDATE prefs SET value = CAST('99' AS BLOB) WHERE key = 'b'");
    Sql("UPDATE prefs_copy SET value = CAST('99' AS BLOB) WHERE key = 'b'");
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
    EXPECT_FALSE(PlayerPrefs::GetString("b").has_value());
    EXPECT_EQ(PlayerPrefs::GetString("c"), "3");
    EXPECT_TRUE(log.Contains("'b' failed its integrity check"));

    // A new value replaces the bad one for good.
    PlayerPrefs::SetString("b", "4");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("b"), "4");
}

TEST_F(PrefsStore, TagsBindTheValueToItsKeyAndToThisInstall) {
    SaveThree();
    Restart();
    // A value and its tag copied to another key do not verify there.
    for (const char* table : {"prefs", "prefs_copy"})
        Sql(
            fmt::format("UPDATE {0} SET value = (SELECT value FROM {0} WHERE key = 'c'), "
                        "tag = (SELECT tag FROM {0} WHERE key = 'c') WHERE key = 'a'",
                        table));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetString("c"), "3");
    Restart();

    // Another install's key (or a lost key file) verifies nothing; the old file is kept aside.
    fs::remove(dir / "prefs.key");
    engine::LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    EXPECT_TRUE(log.Contains("failed its integrity check"));
    Restart();

    std::ofstream(dir / "prefs.key", std::ios::trunc) << "short";
    engine::LogCapture log2;
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    EXPECT_TRUE(log2.Contains("key file"));
    EXPECT_TRUE(fs::exists(dir / "prefs.key.damaged"));
    EXPECT_EQ(fs::file_size(dir / "prefs.key"), 32u);
}

TEST_F(PrefsStore, AFailedSaveKeepsThePreviousSaveAndRetriesItsChanges) {
    SaveThree();
    PlayerPrefs::SetString("a", "10");
    PlayerPrefs::SetString("b", "20");
    PlayerPrefs::DeleteKey("c");
    PlayerPrefs::onRowWritten = [](size_t rows) { return rows < 2; };  // the disk fills up
    {
        engine::LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(log.Contains("save failed"));
    }
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_EQ(PlayerPrefs::GetString("a"), "10");  // the run goes on with its values

    // What is on the device is the previous save, whole.
    PlayerPrefs::onRowWritten = nullptr;
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
    EXPECT_EQ(PlayerPrefs::GetString("b"), "2");
    EXPECT_EQ(PlayerPrefs::GetString("c"), "3");

    // Without the restart the next save writes all of them.
    PlayerPrefs::SetString("a", "10");
    PlayerPrefs::SetString("b", "20");
    PlayerPrefs::DeleteKey("c");
    PlayerPrefs::onRowWritten = [](size_t rows) { return rows < 2; };
    EXPECT_FALSE(PlayerPrefs::Save());
    PlayerPrefs::onRowWritten = nullptr;
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "10");
    EXPECT_EQ(PlayerPrefs::GetString("b"), "20");
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PrefsStore, AProcessKilledInTheMiddleOfASaveLeavesThePreviousSave) {
    SaveThree();
    PlayerPrefs::Close();
    // The child writes two of three rows and dies there, without any clean-up.
    EXPECT_EXIT(
        {
            PlayerPrefs::SetString("a", "killed");
            PlayerPrefs::SetString("b", "killed");
            PlayerPrefs::SetString("c", "killed");
            PlayerPrefs::onRowWritten = [](size_t rows) {
                if (rows == 2) ::_exit(7);
                return true;
            };
            PlayerPrefs::Save();
            ::_exit(0);
        },
        ::testing::ExitedWithCode(7), "");
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
    EXPECT_EQ(PlayerPrefs::GetString("b"), "2");
    EXPECT_EQ(PlayerPrefs::GetString("c"), "3");
    // And the store still takes saves.
    PlayerPrefs::SetString("a", "5");
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "5");
}

TEST_F(PrefsStore, AFileThatIsNoStoreIsSetAsideAndANewStoreStarts) {
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.sqlite", std::ios::binary) << std::string(4096, 'x');
    engine::LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Keys().empty());
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite.damaged"));
    EXPECT_FALSE(PlayerPrefs::InMemoryOnly());
    PlayerPrefs::SetString("a", "1");
    EXPECT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
}

TEST_F(PrefsStore, DeleteAllRemovesEveryRowAlsoTheUnreadableOnes) {
    SaveThree();
    Restart();
    Sql("UPDATE prefs SET tag = zeroblob(32) WHERE key = 'a'");
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("fresh", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::Keys(), std::vector<std::string>{"fresh"});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A store whose rows all read but whose pages are torn elsewhere (found by fuzzing): a save into
// it used to leave a file that the next start could not read, so every value was lost.
TEST_F(PrefsStore, ATornStoreMovesItsValuesToANewStoreAndASaveSurvivesARestart) {
    fs::create_directories(dir);
    fs::copy_file(fs::path(ZF_TEST_FIXTURES) / "prefs" / "torn_store.sqlite", dir / "prefs.sqlite");
    std::ofstream(dir / "prefs.key", std::ios::binary) << std::string(32, 'k');  // the fixture's key
    engine::LogCapture log;
    std::map<std::string, std::string> read;
    for (const std::string& key : PlayerPrefs::Keys()) read[key] = PlayerPrefs::GetString(key).value_or("");
    ASSERT_FALSE(read.empty());
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite.damaged")) << "the torn file is kept aside";
    PlayerPrefs::SetString("after", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    for (const auto& [key, value] : read)
        EXPECT_EQ(PlayerPrefs::GetString(key).value_or("<missing>"), value) << key;
    EXPECT_EQ(PlayerPrefs::GetString("after"), "1");
}
