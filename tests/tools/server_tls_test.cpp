// The game against its own server over HTTPS on loopback: a throw-away certificate authority made
// for the test, the configuration fetched and applied when that authority is trusted, and refused
// (certificate, host name, key) otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "board/FieldAssistant.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/WebRequest.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "services/CrossAdsAssistant.h"
#include "services/ServerAssistant.h"
#include "services/SyncAssistant.h"
#include "services/WebTextureCacheAssistant.h"
#include "support/ScopedDataDir.h"
#include "tools/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace Korvane;

// Runs the game's start-up configuration exchange against the real content server over HTTPS on
// loopback. One certificate authority, made with openssl, is shared by the suite; each test starts
// the server with one of two certificates and chooses whether the game trusts that authority. The
// exchange moves only as the world is stepped, so the tests step until the sync component reports
// its end, then check the values the game holds and the server's log. Addresses, keys and
// reachability are process-wide settings, set before the exchange starts and reset after each
// test.
constexpr const char* kKey = "TlsKey0123456789abcdefghijklmnopqrstuvwx";

// A CA, and two server certificates it signed: one for 127.0.0.1, one for another host name.
struct Pki {
    fs::path dir;
    // Stays false until every openssl command has succeeded; SetUp checks it before a test goes
    // on.
    bool ok = false;
    // The command goes through the shell with its output discarded, so a failure shows only as a
    // false return.
    static bool Run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    void Make() {
        dir = fs::path(::testing::TempDir()) / ("tls_pki_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Ends in a slash, so file names can be appended to it directly in the commands.
        const std::string d = dir.string() + "/";
        // Elliptic-curve keys: made in a moment, unlike RSA ones.
        ok =
            Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
                "/CN=TestCA "
                "-keyout " +
                d + "ca.key -out " + d + "ca.pem");
        // Both certificates carry the same subject, CN=server. What tells them apart is the
        // subjectAltName, the entry a client compares with the host it connected to.
        for (const auto& [name, san] :
             {std::pair{"loopback", "IP:127.0.0.1"}, std::pair{"other", "DNS:other.test"}}) {
            // The temporary stream closes at the end of the statement, so the second openssl
            // command below finds the extension file complete.
            std::ofstream(d + name + ".ext") << "subjectAltName=" << san << "\nbasicConstraints=CA:FALSE\n";
            // The chain stops at the first failure: once ok is false, no further command is run.
            ok = ok &&
                 Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=server "
                     "-keyout " +
                     d + name + ".key -out " + d + name + ".csr") &&
                 Run("openssl x509 -req -days 2 -in " + d + name + ".csr -CA " + d + "ca.pem -CAkey " + d +
                     "ca.key -CAcreateserial -extfile " + d + name + ".ext -out " + d + name + ".pem");
        }
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
};

class GameOverTls : public ::testing::Test {
  protected:
    static Pki pki;
    std::unique_ptr<ScopedDataDir> data;
    std::unique_ptr<engine::World> world;
    servertest::ServerProcess server;
    fs::path root;

    // Made once for the whole suite, since each certificate costs several openssl processes.
    static void SetUpTestSuite() { pki.Make(); }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(pki.dir, ec);
    }

    // Without the server binary the test is skipped here, before anything is started. A failure of
    // openssl is an error instead.
    void SetUp() override {
        const std::string binary = servertest::ServerBinary();
        if (binary.empty()) GTEST_SKIP() << "the content server is not built beside ZF_SIM";
        ASSERT_TRUE(pki.ok) << "openssl could not make the test certificates";
        root = fs::path(::testing::TempDir()) /
               ("tls_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(getpid()));
        fs::create_directories(root);
        // Title and platform come from the running game itself, so the record it asks for is the
        // one written here.
        const json config = {
            {engine::Application::productName(),
             {{engine::Application::platformName(),
               {{"Terms", "1.1"}, {"Reward", {{"daily", {{{"id", "bomb"}, {"num", 9}}}}}}}}}}};
        // Lies beside the root folder, not inside it, which is why TearDown removes it separately,
        // like the log.
        std::ofstream(root.string() + ".json") << config.dump();
        data = std::make_unique<ScopedDataDir>();
    }
    void TearDown() override {
        // The world goes first, while the server and the settings its components use are still
        // there.
        world.reset();
        server.Stop();
        ServerAssistant::ForgetSettings();
        engine::Application::ResetSettings();
        data.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::remove(root.string() + ".json", ec);
        fs::remove(root.string() + ".log", ec);
    }

    bool StartServer(const std::string& cert) {
        return server.Start(servertest::ServerBinary(), root.string(), root.string() + ".log",
                            {"--config", root.string() + ".json", "--api-key", kKey, "--cert",
                             pki.File(cert + ".pem"), "--key", pki.File(cert + ".key")});
    }

    // The game's start-up exchange, with only the assistants it reaches.
    SyncAssistant* RunConfigurationStep(const std::string& base, const std::string& key) {
        // Set before any component exists, so the exchange finds this address and key whenever it
        // reads them.
        ServerAssistant::settings.apiBase = base;
        ServerAssistant::settings.apiKey = key;
        world = std::make_unique<engine::World>();
        engine::GameObject* go = engine::GameObject::Create("Game");
        auto* params = go->AddComponent<ProjectParameters>();
        // Two rewards against a single one in the server's configuration: the first shows whether
        // that was applied, the second that the rest of the list is kept.
        params->dailyRewards = {{"coins", 1}, {"coins", 2}};
        params->server_time_out = 30;  // a loaded machine may take its time with the handshake
        go->AddComponent<ServerAssistant>();
        go->AddComponent<WebTextureCacheAssistant>();
        go->AddComponent<CrossAdsAssistant>();
        auto* sync = go->AddComponent<SyncAssistant>();
        // The component belongs to the world, so the pointer returned below is good only until the
        // world is reset.
        StepUntil([sync] { return sync->isVersionCheckDone; });
        return sync;
    }
    // Frames pass far faster than a handshake: the bound is the machine's clock, and generous.
    void StepUntil(const std::function<bool()>& done) {
        // Sixty seconds is twice the time-out of 30 given to the requests, so they can fail by
        // themselves first. Running out of time reports nothing here; callers must check the
        // outcome.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < deadline) world->Step(1.f / 60.f);
    }
};

Pki GameOverTls::pki;

TEST_F(GameOverTls, TheGameTakesTheConfigurationFromAServerOfTheTrustedAuthority) {
    ASSERT_TRUE(StartServer("loopback")) << server.Log();
    // Has to be in place before the step below, which sends the request.
    engine::WebRequest::extraCaFile = pki.File("ca.pem");
    SyncAssistant* sync = RunConfigurationStep(server.TlsBase() + "prod/", kKey);
    ASSERT_TRUE(sync->isVersionCheckDone);
    // The text "1.1" of the configuration is held by the game as the number 11.
    EXPECT_EQ(sync->TermsVersion(), 11);
    // The first reward was coins 1 and is now bomb 9. The second had no counterpart in the
    // configuration and stays coins 2.
    EXPECT_EQ(ProjectParameters::main->dailyRewards[0], (PieceReward{"bomb", 9}));
    EXPECT_EQ(ProjectParameters::main->dailyRewards[1], (PieceReward{"coins", 2}));
    EXPECT_NE(server.Log().find("POST /prod/dynamodb/ 200"), std::string::npos) << server.Log();
}

TEST_F(GameOverTls, WithoutTheAuthorityOrForAnotherHostTheServerIsRefusedAndNothingApplies) {
    struct Case {
        const char* what;
        const char* cert;
        bool trustCa;
    };
    // Each row breaks one condition: the first has the right host but an authority the game does
    // not know, the second a known authority but a certificate for other.test.
    for (const Case& c :
         {Case{"unknown authority", "loopback", false}, Case{"other host name", "other", true}}) {
        ASSERT_TRUE(StartServer(c.cert)) << server.Log();
        engine::WebRequest::extraCaFile = c.trustCa ? pki.File("ca.pem") : std::string();
        SyncAssistant* sync = RunConfigurationStep(server.TlsBase() + "prod/", kKey);
        // A refused server must still end the step, or the game would wait at start-up.
        EXPECT_TRUE(sync->isVersionCheckDone) << c.what;
        EXPECT_EQ(sync->TermsVersion(), 0) << c.what;
        EXPECT_EQ(ProjectParameters::main->dailyRewards[0], (PieceReward{"coins", 1})) << c.what;
        // The handshake failed: no request reached the gateway, nor went elsewhere in plain HTTP.
        EXPECT_EQ(server.Log().find("POST /prod/"), std::string::npos) << c.what << "\n" << server.Log();
        // Cleared inside the loop because TearDown runs only after the last row, and the next row
        // starts the same server object with another certificate.
        world.reset();
        server.Stop();
    }
}

TEST_F(GameOverTls, AWrongKeyIsForbiddenAndTheGameKeepsItsValues) {
    ASSERT_TRUE(StartServer("loopback")) << server.Log();
    engine::WebRequest::extraCaFile = pki.File("ca.pem");
    // Authority and host are right here, so the handshake succeeds and the refusal comes from the
    // gateway: a 403 in the log, where the test above finds no request at all.
    SyncAssistant* sync =
        RunConfigurationStep(server.TlsBase() + "prod/", "Wrong0123456789abcdefghijklmnopqrstuvwxy");
    EXPECT_TRUE(sync->isVersionCheckDone);
    EXPECT_EQ(sync->TermsVersion(), 0);
    EXPECT_NE(server.Log().find("POST /prod/dynamodb/ 403"), std::string::npos) << server.Log();
}

TEST_F(GameOverTls, WithoutNetworkNothingIsSentAndTheStepEndsAtOnce) {
    ASSERT_TRUE(StartServer("loopback")) << server.Log();
    engine::WebRequest::extraCaFile = pki.File("ca.pem");
    engine::Application::SetInternetReachable(false);
    ServerAssistant::settings = {server.TlsBase() + "prod/", kKey};
    world = std::make_unique<engine::World>();
    engine::Application::SetInternetReachable(false);
    engine::GameObject* go = engine::GameObject::Create("Game");
    go->AddComponent<ProjectParameters>();
    go->AddComponent<ServerAssistant>();
    auto* sync = go->AddComponent<SyncAssistant>();
    // One frame is enough: with no network there is no answer to wait for.
    world->Step(1.f / 60.f);
    EXPECT_TRUE(sync->isVersionCheckDone);
    EXPECT_EQ(engine::WebRequest::InFlight(), 0u);
    // Checked in the server's own log as well, since a request could have left and finished before
    // the count was read.
    EXPECT_EQ(server.Log().find("POST"), std::string::npos);
}

TEST_F(GameOverTls, TheServerAnswersTheReadOverHttpsAndRefusesOversizedBodies) {
    ASSERT_TRUE(StartServer("loopback")) << server.Log();
    engine::WebRequest::extraCaFile = pki.File("ca.pem");
    world = std::make_unique<engine::World>();
    // 1,048,586 bytes, ten more than 1 MiB. The right key is sent, so the 413 is about the size
    // and not a 403.
    auto big =
        engine::WebRequest::Post(server.TlsBase() + "prod/dynamodb/", std::string((1 << 20) + 10, ' '));
    big->SetRequestHeader("x-api-key", kKey);
    big->timeout = 30;
    auto episode = engine::WebRequest::Get(server.TlsBase() + "games/zentrafoil/episode/ep_0001_v02.ep");
    episode->timeout = 30;
    big->SendWebRequest();
    episode->SendWebRequest();
    // Both requests are under way together and finish in either order, so the wait is for the two
    // of them.
    StepUntil([&] { return big->isDone() && episode->isDone(); });
    EXPECT_EQ(big->responseCode(), 413) << big->error();
    // Episode files are served over HTTPS as over HTTP (none in this folder: 404).
    EXPECT_EQ(episode->responseCode(), 404) << episode->error();
}

}  // namespace
