// The game's start against its own server: the title asks for the configuration under its loading
// panel, shows "Update" and "Terms" when the answer asks, applies the reward table and episode
// versions, and loads the promoted game's banner; without network the title simply goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Texture2D.h"
#include "profile/KorvanePrefs.h"
#include "profile/ProjectParameters.h"
#include "profile/map_fixture.h"
#include "services/AdsAssistantS.h"
#include "services/CrossAdsAssistant.h"
#include "services/GameEntry.h"
#include "services/ServerAssistant.h"
#include "services/SyncAssistant.h"
#include "support/TextImageCodec.h"
#include "tools/ServerProcess.h"

namespace Korvane {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The server gets this key through --api-key and the game through ServerAssistant::settings; both
// sides must hold the same text.
constexpr const char* kKey = "FlowKey0123456789abcdefghijklmnopqrstuvw";

// Runs the real server and the game in one test. SetUp starts the server first, because the
// configuration has to contain its address, and calls the base SetUp last, so the settings, codec,
// network state and page listener are in place before the base fixture runs.
class StartAgainstServer : public MapTest {
  protected:
    servertest::ServerProcess server;
    fs::path root;
    // Each page in the order shown, so a test can ask about one that has already been left.
    std::vector<std::string> pages;
    int listener = 0;
    // Read in SetUp, so a derived fixture has to set it in its constructor.
    bool offline = false;

    void SetUp() override {
        const std::string binary = servertest::ServerBinary();
        if (binary.empty()) GTEST_SKIP() << "the content server is not built beside ZF_SIM";
        // Test name and process id keep runs that go on side by side out of each other's folders.
        root = fs::path(::testing::TempDir()) /
               ("flow_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::create_directories(root);
        // The banner is served like an episode file; the test's picture codec reads its text.
        std::ofstream(root / "ep_0009_v01.ep") << "PIC 8 4";
        // The records name the server's own address, known once it runs: written again then.
        std::ofstream(root / "config.json") << "{}";
        ASSERT_TRUE(server.Start(binary, root.string(), root.string() + ".log",
                                 {"--config", (root / "config.json").string(), "--api-key", kKey}))
            << server.Log();
        const std::string banner = server.Base() + "games/zentrafoil/episode/ep_0009_v01.ep";
        // The braces build an array holding one object with title, img and id.
        const json promo =
            json::array({{{"title", "Sweet Farm"}, {"img", banner}, {"id", "https://games.example/farm"}}});
        // Reward, Episode and CrossAds are JSON dumped to text inside the JSON record, so they are
        // parsed a second time: Episode is the string {"ep_0001":2}. The same promotion stands
        // under all four stores, so the test does not depend on which one the game picks.
        const json item = {
            {"Version", "99.0.0"},
            {"Terms", "1.1"},
            {"Reward", json{{"daily", {{{"id", "bomb"}, {"num", 9}}}}}.dump()},
            {"Episode", json{{"ep_0001", 2}}.dump()},
            {"CrossAds",
             json{{"Google", promo}, {"Apple", promo}, {"Amazon", promo}, {"OneLink", promo}}.dump()}};
        // The record is nested by product name, then by platform name.
        std::ofstream(root / "config.json")
            << json{{engine::Application::productName(), {{engine::Application::platformName(), item}}}}
                   .dump();
        // Both writes can fall within one tick of the file clock; five seconds more gives the
        // second a clearly different time.
        fs::last_write_time(root / "config.json",
                            fs::last_write_time(root / "config.json") + std::chrono::seconds(5));
        ServerAssistant::settings = {server.Base() + "prod/", kKey};
        test::UseTextCodec();
        if (offline) engine::Application::SetInternetReachable(false);
        listener = UIAssistant::onShowPage.AddListener([this](const std::string& p) { pages.push_back(p); });
        MapTest::SetUp();
    }
    // The listener captures this fixture, so it has to go before the fixture does. Settings, codec
    // hooks and application state are global and would otherwise carry over into the next test in
    // the process.
    void TearDown() override {
        UIAssistant::onShowPage.RemoveListener(listener);
        MapTest::TearDown();
        server.Stop();
        ServerAssistant::ForgetSettings();
        engine::ImageCodec::decode = nullptr;
        engine::ImageCodec::encodeJpeg = nullptr;
        engine::Application::ResetSettings();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::remove(root.string() + ".log", ec);
    }
    // The server answers in real time, far slower than headless frames: a generous clock bound.
    bool StepFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) Step();
        // Asked once more, so a condition met by the last step before the deadline still counts.
        return done();
    }
    bool Shown(const std::string& page) const {
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    }
};

TEST_F(StartAgainstServer, TheAnswerShowsUpdateAndTermsAppliesItsValuesAndLoadsTheBanner) {
    GameEntry::main->autoStartSeconds = 0.2f;
    GameEntry::main->Begin();
    ASSERT_TRUE(StepFor([] { return SyncAssistant::main->isVersionCheckDone; })) << server.Log();
    ASSERT_TRUE(
        StepFor([this] { return UIAssistant::main->CurrentPage == "Terms" && CPanel::uiAnimation == 0; }));
    // The current page is already "Terms", so "Update" is looked up in the recorded pages.
    EXPECT_TRUE(Shown("Update"));
    // The record's "1.1" becomes the whole number 11, the same value that accepting stores below.
    EXPECT_EQ(SyncAssistant::main->TermsVersion(), 11);
    EXPECT_FALSE(Profile().IsAgeeTerms());
    EXPECT_EQ(ProjectParameters::main->dailyRewards[0], (PieceReward{"bomb", 9}));
    EXPECT_EQ(FieldAssistant::main->episodever["ep_0001"], 2);
    EXPECT_TRUE(CrossAdsAssistant::main->isLoaded);
    EXPECT_TRUE(fs::exists(CrossAdsAssistant::CacheFile("Sweet Farm")));
    // The title does not go on by itself past unaccepted terms.
    Step(120);
    EXPECT_EQ(UIAssistant::main->CurrentPage, "Terms");

    engine::Transform* accept = UIAssistant::main->FindPanel("Terms")->transform()->Find("Window/Accept");
    ASSERT_NE(accept, nullptr);
    Tap(accept->gameObject);
    EXPECT_TRUE(Profile().IsAgeeTerms());
    EXPECT_EQ(KorvanePrefs::GetInt("pf_terms_gdpr", 0), 11);
    ASSERT_NE(AdsAssistantS::main, nullptr);
    EXPECT_TRUE(AdsAssistantS::main->hasUserConsent);
    EXPECT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    // Shows that the values came from an answered request.
    EXPECT_NE(server.Log().find("POST /prod/dynamodb/ 200"), std::string::npos) << server.Log();
}

// The server still runs with the full record, so a missing POST in its log means the game did not
// ask.
class StartWithoutNetwork : public StartAgainstServer {
  protected:
    StartWithoutNetwork() { offline = true; }
};

TEST_F(StartWithoutNetwork, TheTitleGoesOnWithItsBuiltInValuesAndNoUpdateOrTermsPage) {
    // A copy, taken before the start, to compare with afterwards.
    const auto daily = ProjectParameters::main->dailyRewards;
    GameEntry::main->autoStartSeconds = 0.2f;
    GameEntry::main->Begin();
    // No answer is awaited here, so the wait need not be bound to real time as in StepFor.
    ASSERT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    // The check counts as done without an answer too.
    EXPECT_TRUE(SyncAssistant::main->isVersionCheckDone);
    EXPECT_TRUE(Shown("TitleUI"));
    EXPECT_FALSE(Shown("Update"));
    EXPECT_FALSE(Shown("Terms"));
    EXPECT_EQ(ProjectParameters::main->dailyRewards, daily);
    EXPECT_FALSE(CrossAdsAssistant::main->isLoaded);
    EXPECT_EQ(server.Log().find("POST"), std::string::npos);
}

}  // namespace
}  // namespace Korvane
