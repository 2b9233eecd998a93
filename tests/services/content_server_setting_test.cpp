// The content server's address from the programs' option or the environment, kept across worlds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "board/FieldAssistant.h"
#include "engine/World.h"
#include "services/ContentServerSetting.h"

using namespace Korvane;

namespace {

// The environment variable and the chosen address belong to the whole process, so they are cleared
// around each test; otherwise one test's address would carry over into the next.
class ContentServer : public ::testing::Test {
  protected:
    // A variable already set in the shell that runs the tests would otherwise decide the results.
    void SetUp() override { unsetenv(ContentServerSetting::environmentName); }
    void TearDown() override {
        unsetenv(ContentServerSetting::environmentName);
        ContentServerSetting::Forget();
    }
};

}  // namespace

// Normalise gives back the address with a closing slash, added when it is missing, or no value
// when it refuses. ".../base" becomes ".../base/", so a path can be appended directly. A missing
// scheme or host, a space, a query and a fragment are each refused.
TEST(ContentServerAddress, OnlyHttpAddressesWithAHostAreTaken) {
    // A null second entry means that the text must be refused.
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8470", "http://127.0.0.1:8470/"},
        {"https://content.example/zf/", "https://content.example/zf/"},
        {"http://localhost:9000/base", "http://localhost:9000/base/"},
        {"", nullptr},
        {"127.0.0.1:8470", nullptr},
        {"ftp://content.example/", nullptr},
        {"http://", nullptr},
        {"http:///episodes", nullptr},
        {"http://content example/", nullptr},
        {"http://content.example/?v=1", nullptr},
        {"http://content.example#top", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        const auto got = ContentServerSetting::Normalise(text);
        // The null case has to be split off first, because a std::string cannot be made from a
        // null pointer.
        if (expected)
            EXPECT_EQ(got, std::optional<std::string>(expected)) << text;
        else
            EXPECT_FALSE(got) << text << " -> " << got.value_or("");
    }
}

TEST(ContentServerAddress, PlainHttpOnlyFromThisMachine) {
    const std::pair<const char*, bool> cases[] = {
        {"https://content.example/", true},
        {"http://127.0.0.1:8470/", true},
        {"http://127.4.5.6/", true},
        {"http://localhost:9000/", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:8470/", true},
        {"http://content.example/", false},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1.content.example/", false},
        {"http://127.0.0.1@content.example/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"http://1270.0.0.1/", false},
        {"http://127.0.0.256/", false},
        {"ftp://127.0.0.1/", false},
    };
    for (const auto& [address, allowed] : cases) {
        // A fresh string for each case, so a reason left from the one before cannot pass for this
        // one's.
        std::string why;
        EXPECT_EQ(ContentServerSetting::Allowed(address, why), allowed) << address;
        // A reason is given exactly when the address is refused.
        EXPECT_EQ(why.empty(), allowed) << address;
    }
}

// Apply returns false only for a bad option. A bad environment value gives true, and in both cases
// the address stays as it was.
TEST_F(ContentServer, APlainHttpAddressElsewhereIsRefusedAndTheAddressKept) {
    EXPECT_FALSE(ContentServerSetting::Apply("http://content.example/"));
    EXPECT_EQ(FieldAssistant::contentBaseAddress, FieldAssistant::defaultContentBaseAddress);
    setenv(ContentServerSetting::environmentName, "http://content.example/", 1);
    EXPECT_TRUE(ContentServerSetting::Apply(""));  // the environment's fault: logged, not fatal
    EXPECT_EQ(FieldAssistant::contentBaseAddress, FieldAssistant::defaultContentBaseAddress);
    // The environment still holds the refused address, but a given option is used in its place.
    EXPECT_TRUE(ContentServerSetting::Apply("https://content.example/"));
    EXPECT_EQ(FieldAssistant::contentBaseAddress, "https://content.example/");
}

TEST_F(ContentServer, TheOptionWinsOverTheEnvironmentAndOutlivesTheWorld) {
    // Another loopback address, acceptable in itself, so the test would notice if the environment
    // won.
    setenv(ContentServerSetting::environmentName, "http://127.0.0.2:1/", 1);
    {
        auto world = std::make_unique<engine::World>();
        ASSERT_TRUE(ContentServerSetting::Apply("http://127.0.0.1:9001"));
        EXPECT_EQ(FieldAssistant::contentBaseAddress, "http://127.0.0.1:9001/");
        // The first number is padded to four digits and the second to two: 2 and 3 give
        // ep_0002_v03.
        EXPECT_EQ(FieldAssistant::EpisodeUrl(2, 3),
                  "http://127.0.0.1:9001/games/zentrafoil/episode/ep_0002_v03.ep");
    }
    // The torn-down world reset the board's statics; the chosen address came back.
    EXPECT_EQ(FieldAssistant::contentBaseAddress, "http://127.0.0.1:9001/");

    // With the choice forgotten, tearing down a world has nothing to put back and leaves the
    // default.
    ContentServerSetting::Forget();
    { engine::World world; }
    EXPECT_EQ(FieldAssistant::contentBaseAddress, FieldAssistant::defaultContentBaseAddress);
}

TEST_F(ContentServer, TheEnvironmentServesWithoutTheOption) {
    EXPECT_TRUE(ContentServerSetting::Apply(""));
    EXPECT_EQ(FieldAssistant::contentBaseAddress, FieldAssistant::defaultContentBaseAddress);
    // Using the default does not count as a choice.
    EXPECT_FALSE(ContentServerSetting::Chosen());

    setenv(ContentServerSetting::environmentName, "https://content.example", 1);
    EXPECT_TRUE(ContentServerSetting::Apply(""));
    EXPECT_EQ(FieldAssistant::contentBaseAddress, "https://content.example/");
}

TEST_F(ContentServer, ABadAddressIsRefusedAndChangesNothing) {
    // An address other than the default is set first, so that keeping it can be told from falling
    // back to the default.
    ASSERT_TRUE(ContentServerSetting::Apply("http://127.0.0.1:9002/"));
    // From the command line it is the caller's error ...
    EXPECT_FALSE(ContentServerSetting::Apply("127.0.0.1:9003"));
    EXPECT_EQ(FieldAssistant::contentBaseAddress, "http://127.0.0.1:9002/");
    // ... from the environment the game starts anyway, with the address it had.
    setenv(ContentServerSetting::environmentName, "not an address", 1);
    EXPECT_TRUE(ContentServerSetting::Apply(""));
    EXPECT_EQ(FieldAssistant::contentBaseAddress, "http://127.0.0.1:9002/");
    // The choice survives as well as the address in use, so a later world would still get it back.
    EXPECT_EQ(ContentServerSetting::Chosen(), std::optional<std::string>("http://127.0.0.1:9002/"));
}
