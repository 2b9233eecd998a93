// Every value of the preference store is kept twice: a damaged or removed row is read from its
// copy, and only a value whose both rows fail reads as missing. A damaged row is kept aside in the
// file, never overwritten; a save that cannot be written (read-only folder, file-size limit) is
// held in memory and retried, with one log line and no crash.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// Damages the store file or makes its writes fail, then checks what the store reads, reports and
// writes back. PlayerPrefs is used through static calls, so tests share it: the fixture points it
// at a folder of its own and closes it, and the next call opens the store there. Tests save,
// close, edit the file through a separate SQLite connection, then read again to force a reopen.
// The last test needs no store and checks that a data folder has one holder at a time.
class PrefsRecovery : public ::testing::Test {
  protected:
    fs::path dir;

    // The process id keeps parallel runs apart and the serial keeps tests of one run apart. Close
    // drops any store still open on an earlier folder.
    void SetUp() override {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("zf_prefs_rec_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        PlayerPrefs::Close();
    }
    // Closing comes first, so the folder is not removed under an open database.
    void TearDown() override {
        PlayerPrefs::Close();
        engine::Application::SetPersistentDataPath("");
        fs::remove_all(dir);
    }

    // Call it with the store closed, so that the next read loads the edited file. sqlite3_exec
    // runs every statement in the string, which the "both edited" case relies on.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    // Gives -1 when the query fails or yields no row, which no expected count equals.
    long Count(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open((dir / "prefs.sqlite").c_str(), &db);
        sqlite3_stmt* st = nullptr;
        long n = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
};

}  // namespace

TEST_F(PrefsRecovery, ADamagedRowIsReadFromItsCopyAndKeptAside) {
    // `readable` says whether one sound row is left to give the value back.
    struct Case {
        const char* what;
        const char* damage;
        bool readable;
    } cases[] = {
        {"row edited", "UPDATE prefs SET value = CAST('7' AS BLOB) WHERE key = 'coins'", true},
        {"row removed", "DELETE FROM prefs WHERE key = 'coins'", true},
        {"copy edited", "UPDATE prefs_copy SET tag = x'00' WHERE key = 'coins'", true},
        {"both edited",
         "UPDATE prefs SET value = CAST('7' AS BLOB) WHERE key = 'coins'; "
         "UPDATE prefs_copy SET value = CAST('8' AS BLOB) WHERE key = 'coins'",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString("coins", "1500");
        PlayerPrefs::SetString("level", "12");
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        // Rows set aside in an earlier case would otherwise add to the count checked below.
        Sql("DELETE FROM prefs_damaged");
        Sql(c.damage);

        // Capturing starts before the first read, since that read reopens the damaged file.
        engine::LogCapture log;
        EXPECT_EQ(PlayerPrefs::GetString("level"), "12");
        EXPECT_EQ(PlayerPrefs::GetString("coins"),
                  c.readable ? std::optional<std::string>("1500") : std::nullopt);
        EXPECT_TRUE(log.Contains("'coins'"));
        EXPECT_EQ(PlayerPrefs::WasLost("coins"), !c.readable);
        // The next save mends the store: both rows sound again, what was damaged kept aside.
        if (!c.readable) PlayerPrefs::SetString("coins", "100");
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Close();
        // rfind with position 0 tests for a prefix. A deleted row leaves nothing to set aside, so
        // 0 is expected; one edited row gives 1, and both edited give 2.
        const bool removed = std::string(c.damage).rfind("DELETE", 0) == 0;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM prefs_damaged WHERE key = 'coins'"),
                  removed ? 0 : (c.readable ? 1 : 2));
        EXPECT_EQ(PlayerPrefs::GetString("coins"), c.readable ? "1500" : "100");
        // The read above reopened the mended file, so these lists show that nothing needed
        // recovery this time.
        EXPECT_TRUE(PlayerPrefs::RecoveredKeys().empty());
        EXPECT_TRUE(PlayerPrefs::LostKeys().empty());
        // The join counts only keys with equal values in both tables: "coins" and "level" make 2,
        // and a missing or differing row would lower it.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM prefs p JOIN prefs_copy c USING (key) WHERE p.value = c.value"),
                  2);
        PlayerPrefs::Close();
    }
}

TEST_F(PrefsRecovery, AStoreOfOneRowAValueGetsItsCopiesAtTheNextSave) {
    PlayerPrefs::SetString("a", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    Sql("DELETE FROM prefs_copy");
    EXPECT_TRUE(PlayerPrefs::OpenedWithoutCopies());
    EXPECT_EQ(PlayerPrefs::GetString("a"), "1");
    // No value was changed since opening, yet this save must still write the missing copies.
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM prefs_copy WHERE key = 'a'"), 1);
}

// A full disk (or a read-only folder) fails every save until it is mended: said once, not at every
// save, and the values of the run stay until one goes through.
TEST_F(PrefsRecovery, ASaveThatKeepsFailingIsLoggedOnceAndWrittenWhenItCan) {
    PlayerPrefs::SetString("a", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Returning false from the hook makes the save fail.
    PlayerPrefs::onRowWritten = [](size_t) { return false; };
    engine::LogCapture log;
    for (int i = 0; i < 5; ++i) {
        // Values run from 2 to 6, so memory ends at "6" while the file still holds "1".
        PlayerPrefs::SetString("a", std::to_string(i + 2));
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(PlayerPrefs::SaveFailing());
    }
    EXPECT_EQ(PlayerPrefs::GetString("a"), "6");
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& l) { return l.find("save failed") != std::string::npos; }),
              1);
    PlayerPrefs::onRowWritten = nullptr;
    // Nothing is set again here: the pending "6" must be written from memory, and the read after
    // Close proves it reached the file.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::SaveFailing());
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetString("a"), "6");
}

// Under a file-size limit the save fails like a full disk: the values stay, the process goes on.
TEST_F(PrefsRecovery, AFileSizeLimitFailsTheSaveNotTheProcess) {
    PlayerPrefs::SetString("small", "1");
    ASSERT_TRUE(PlayerPrefs::Save());
    // An SQLite connection must not be carried across fork, so parent and child each open their
    // own.
    PlayerPrefs::Close();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The limit is set in the child alone. With SIGXFSZ ignored, a write past it returns an error
    // instead of ending the process.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 256 KiB is four times the 64 KiB limit, so the value cannot fit in the file.
        PlayerPrefs::SetString("big", std::string(256 * 1024, 'x'));
        const bool saved = PlayerPrefs::Save();
        // Exit code 7 needs all three: the save failed, the value is still readable and the
        // failure is reported. _exit then skips the test runner's exit handlers inherited from the
        // parent.
        const bool kept = PlayerPrefs::GetString("big").has_value() && PlayerPrefs::SaveFailing();
        PlayerPrefs::Close();
        ::_exit(!saved && kept ? 7 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(PlayerPrefs::GetString("small"), "1");
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
}

TEST(DataFolderLockTest, OneHolderAtATime) {
    const fs::path dir = fs::temp_directory_path() / ("zf_lock_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string error;
    auto first = engine::DataFolderLock::Acquire(dir.string(), error);
    ASSERT_TRUE(first) << error;
    // The same process is refused too, and the error must name the holder's process id, here our
    // own.
    auto second = engine::DataFolderLock::Acquire(dir.string(), error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    EXPECT_NE(error.find(std::to_string(::getpid())), std::string::npos) << error;
    first.reset();
    // The lock taken here is a temporary, released before the folder is removed.
    EXPECT_TRUE(engine::DataFolderLock::Acquire(dir.string(), error)) << error;
    fs::remove_all(dir);
}
