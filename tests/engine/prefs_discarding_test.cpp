// A store whose folder is thrown away after the process: saves settle the changes in memory as a
// written save would, the file keeps what it held, and a store that cannot save still says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

class PrefsDiscarding : public ::testing::Test {
  protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("zf_prefs_discard_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        PlayerPrefs::Close();
    }
    void TearDown() override {
        PlayerPrefs::SetDiscarding(false);
        PlayerPrefs::Close();
        engine::Application::SetPersistentDataPath("");
        fs::remove_all(dir);
    }
};

TEST_F(PrefsDiscarding, SavesSettleInMemoryAndLeaveTheFileAsItWas) {
    PlayerPrefs::SetString("kept", "before");
    PlayerPrefs::SetString("gone", "x");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::SetDiscarding(true);
    PlayerPrefs::SetString("kept", "after");
    PlayerPrefs::SetString("new", "1");
    PlayerPrefs::DeleteKey("gone");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_FALSE(PlayerPrefs::SaveFailing());
    // The process goes on reading what it saved.
    EXPECT_EQ(PlayerPrefs::GetString("kept").value_or(""), "after");
    EXPECT_EQ(PlayerPrefs::GetString("new").value_or(""), "1");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));

    // What the file holds is the last save made before.
    PlayerPrefs::SetDiscarding(false);
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetString("kept").value_or(""), "before");
    EXPECT_EQ(PlayerPrefs::GetString("gone").value_or(""), "x");
    EXPECT_FALSE(PlayerPrefs::HasKey("new"));
}

TEST_F(PrefsDiscarding, AStoreWithoutAFileStillReportsItCannotSave) {
    // A plain file where the folder should be: the store opens in memory only.
    fs::remove_all(dir);
    {
        std::FILE* f = std::fopen(dir.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    PlayerPrefs::SetDiscarding(true);
    PlayerPrefs::SetString("k", "v");
    ASSERT_TRUE(PlayerPrefs::InMemoryOnly());
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::SaveFailing());
}

}  // namespace
