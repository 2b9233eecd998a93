// Text resources: lookup with extension fallbacks, confinement to the resources folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test is its own process and ctest runs them side by side: the folder is named by pid.
int serial = 0;

// Every test gets a folder tree of its own on disk and points Resources at it. The root belongs to
// Resources itself, not to the fixture, so SetUp sets it last, once the files exist, and TearDown
// puts it back before the tree is deleted.
class ResourcesTest : public ::testing::Test {
  protected:
    fs::path dir =
        fs::temp_directory_path() / ("zf_resources_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    // One level below dir, so secret.txt can lie outside the root and still be removed with it.
    // Its initializer reads dir, so it must stay declared after it.
    fs::path root = dir / "resources";

    void SetUp() override {
        Write("ep/ep_0001.txt", "level one");
        Write("ep/ep_version.json", "{\"1\": 3}");
        Write("plain", "no extension");
        Write("both.txt", "text wins");
        Write("both.json", "json loses");
        Write("exact.json", "exact");
        // A decoy: a name that exists as given must win over the same name with .txt added.
        Write("exact.json.txt", "not this");
        fs::create_directories(root / "folder");
        Write("folder.txt", "the file, not the folder");
        Write("empty.txt", "");
        // Has the .txt ending so that ../secret would find it through the fallback if paths were
        // not confined.
        std::ofstream(dir / "secret.txt") << "outside";
        Resources::SetRoot(root);
    }
    void TearDown() override {
        Resources::SetRoot({});
        fs::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
};

TEST_F(ResourcesTest, LoadsByNameTryingTxtThenJson) {
    struct Case {
        const char* path;
        std::optional<std::string> expected;
    };
    // An empty file is a hit with an empty string, unlike a missing one; a bare folder such as ep
    // is a miss.
    const Case cases[] = {
        {"ep/ep_0001", "level one"},
        {"ep/ep_0001.txt", "level one"},
        {"ep/ep_version", "{\"1\": 3}"},
        {"plain", "no extension"},
        {"both", "text wins"},
        {"exact.json", "exact"},
        {"folder", "the file, not the folder"},
        {"empty", ""},
        {"ep/./ep_0001", "level one"},
        {"missing", std::nullopt},
        {"ep", std::nullopt},
        {"ep/ep_0002", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Resources::Load(c.path), c.expected) << c.path;
        EXPECT_EQ(Resources::Exists(c.path), c.expected.has_value()) << c.path;
    }
}

TEST_F(ResourcesTest, PathsLeavingTheFolderReadNothingAndAreLogged) {
    for (const std::string& p :
         std::vector<std::string>{"../secret", "ep/../../secret", (dir / "secret.txt").string(), ""}) {
        // A new capture for each path, so a message logged for an earlier one cannot satisfy this
        // check.
        LogCapture log;
        EXPECT_EQ(Resources::Load(p), std::nullopt) << p;
        EXPECT_TRUE(log.Contains("not inside the resources folder")) << p;
    }
    EXPECT_EQ(Resources::Load("ep/../plain"), "no extension");  // stays inside: fine
}

TEST_F(ResourcesTest, RootDefaultsToTheBuiltInDataFolder) {
    EXPECT_EQ(Resources::Root(), root);
    // An empty path brings back the default root.
    Resources::SetRoot({});
    EXPECT_EQ(Resources::Root(), fs::path(ZF_DEFAULT_DATA_DIR) / "resources");
    EXPECT_EQ(Resources::Load("ep/ep_0001.no-such-file"), std::nullopt);
}

}  // namespace
