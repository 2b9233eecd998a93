// Episode downloads from the real content server on loopback: fresh episodes, an outdated one
// replaced once (and played), a failing server, a damaged answer and no network.
#include <gtest/gtest.h>

#include "board/EpisodeFixture.h"
#include "engine/Log.h"
#include "session/SessionAssistant.h"
#include "tools/ServerProcess.h"

using namespace Korvane;
using namespace Korvane::episodetest;

namespace {

class Download : public EpisodeTest {
  protected:
    servertest::ServerProcess server;
    fs::path served;

    void SetUp() override {
        const std::string binary = servertest::ServerBinary();
        if (binary.empty()) GTEST_SKIP() << "the content server is not built beside ZF_SIM";
        EpisodeTest::SetUp();
        served = dataPath.string() + "_served";
        fs::remove_all(served);
        fs::create_directories(served);
        ASSERT_TRUE(server.Start(binary, served.string(), dataPath.string() + "_server.log")) << server.Log();
        FieldAssistant::contentBaseAddress = server.Base();
        engine::Application::SetInternetReachable(true);
    }

    void TearDown() override {
        server.Stop();
        std::error_code ec;
        fs::remove_all(served, ec);
        fs::remove(dataPath.string() + "_server.log", ec);
        EpisodeTest::TearDown();
    }

    void Serve(const std::string& name, const std::string& text) {
        std::ofstream(served / name, std::ios::binary) << text;
    }

    // The server logs a request once it has answered; wait for the line (a loaded machine is slow).
    std::vector<std::string> Requests(size_t atLeast) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server.Requests().size() < atLeast && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return server.Requests();
    }
    // The same without the byte counts (the server may compress what it sends).
    std::vector<std::string> Answers(size_t atLeast) {
        std::vector<std::string> lines = Requests(atLeast);
        for (auto& l : lines) l = l.substr(0, l.rfind(' ', l.rfind(' ') - 1));
        return lines;
    }
};

// The version map announces episode 1 at version 2; version 1 is stored.
class Outdated : public Download {
  protected:
    const std::string old = EpisodeJson(1, 15, 1, 33);
    void PrepareData() override {
        Store("ep_version.json", R"({"ep_0001": 2, "ep_0002": 1})");
        Store("ep_0001.txt", old);
    }
};

}  // namespace

class Fresh : public Download {
  protected:
    void PrepareData() override { Store("ep_version.json", R"({"ep_0005": 2, "ep_0006": 2})"); }
};

TEST_F(Fresh, MissingEpisodesAreFetchedInEitherFormAndStored) {
    const std::string five = Pack(EpisodeJson(61, 15, 2, 50));
    const std::string six = EpisodeJson(76, 15, 2, 51);
    Serve("ep_0005_v02.ep", five);
    Serve("ep_0006_v02.ep", six);
    ASSERT_TRUE(Load(2));
    EXPECT_EQ(Keys(), Range(61, 90));
    EXPECT_EQ(LimitOf(61), 50);
    EXPECT_EQ(LimitOf(90), 51);
    EXPECT_EQ(F().currentStage, 2);
    EXPECT_EQ(Stored("ep_0005.txt"), five);
    EXPECT_EQ(Stored("ep_0006.txt"), six);
    EXPECT_EQ(Answers(2), (std::vector<std::string>{"GET /games/zentrafoil/episode/ep_0005_v02.ep 200",
                                                    "GET /games/zentrafoil/episode/ep_0006_v02.ep 200"}));

    // A later load of the same episodes reads the stored copies.
    F().currentStage = -1;
    ASSERT_TRUE(Load(2));
    EXPECT_EQ(Keys(), Range(61, 90));
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(Outdated, IsReplacedOnceAndItsLevelsPlay) {
    const std::string fresh = Pack(EpisodeJson(1, 15, 2, 44));
    Serve("ep_0001_v02.ep", fresh);
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(LimitOf(1), 44);
    EXPECT_EQ(LimitOf(16), 20);  // episode 2 is current and built in
    EXPECT_EQ(Stored("ep_0001.txt"), fresh);
    ASSERT_EQ(Requests(1).size(), 1u);
    EXPECT_NE(server.Requests()[0].find("ep_0001_v02.ep 200"), std::string::npos);

    // The fresh copy is current now: loading again fetches nothing.
    F().currentStage = -1;
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(LimitOf(1), 44);
    EXPECT_EQ(server.Requests().size(), 1u);

    // Play level 1 of the downloaded episode with the hint's moves until it ends.
    ASSERT_TRUE(StartLevel(Level::all[1]));
    SessionAssistant* session = SessionAssistant::main;
    ASSERT_EQ(session->movesCount, 44);
    int moves = 0;
    for (int frames = 0; frames < 60 * 600 && session->isPlaying && moves < 44; ++frames) {
        Step();
        if (!Chip::busyList.empty() || !session->iteraction || session->swaping || session->outOfLimit)
            continue;
        const auto hints = session->FindHints();
        if (hints.empty()) continue;
        session->SwapByPlayer(hints.front(), false, false);
        ++moves;
        Settle();
    }
    EXPECT_GT(moves, 0);
    EXPECT_LT(session->movesCount, 44);
    EXPECT_GT(session->score, 0);
}

TEST_F(Outdated, AFailingServerLeavesTheOldText) {
    // Nothing is served, so the server answers 404; then the server is gone altogether.
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "connection refused" : "404");
        if (stopped) server.Stop();
        F().currentStage = -1;
        engine::LogCapture log;
        ASSERT_TRUE(Load(0));
        EXPECT_EQ(LimitOf(1), 33);
        EXPECT_EQ(Keys(), Range(1, 30));
        EXPECT_EQ(Stored("ep_0001.txt"), old);
        EXPECT_TRUE(log.Contains("download of " + FieldAssistant::EpisodeUrl(1, 2) + " failed"))
            << log.Lines().size();
    }
    EXPECT_EQ(Answers(1), (std::vector<std::string>{"GET /games/zentrafoil/episode/ep_0001_v02.ep 404"}));
}

TEST_F(Outdated, ADamagedAnswerNeverReplacesTheStoredCopy) {
    Serve("ep_0001_v02.ep", "<html>maintenance</html>");
    engine::LogCapture log;
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(LimitOf(1), 33);
    EXPECT_EQ(Stored("ep_0001.txt"), old);
    EXPECT_FALSE(IsStored("ep_0001.txt.part"));
    EXPECT_TRUE(log.Contains("is no episode"));
    EXPECT_EQ(Requests(1).size(), 1u);
}

// Plain http is taken only from a loopback host; an address written another way is not asked (it
// leads to this test's own server, so a request that went out anyway would show in its log).
TEST_F(Outdated, APlainHttpAddressOffLoopbackIsRefusedAndTheStoredEpisodeStays) {
    Serve("ep_0001_v02.ep", EpisodeJson(1, 15, 2, 44));
    FieldAssistant::contentBaseAddress = "http://[::ffff:127.0.0.1]:" + std::to_string(server.Port()) + "/";
    engine::LogCapture log;
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(LimitOf(1), 33);
    EXPECT_EQ(Stored("ep_0001.txt"), old);
    EXPECT_TRUE(log.Contains("is not fetched: plain http is taken only from this machine"));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Outdated, WithoutNetworkNothingIsSent) {
    engine::Application::SetInternetReachable(false);
    Serve("ep_0001_v02.ep", EpisodeJson(1, 15, 2, 44));
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(LimitOf(1), 33);
    EXPECT_EQ(Stored("ep_0001.txt"), old);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Outdated, AnAnnouncedVersionIsFetchedOnceARunEvenIfTheFileLagsBehind) {
    // The server's v02 file still says version 1 inside.
    Serve("ep_0001_v02.ep", EpisodeJson(1, 15, 1, 44));
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(LimitOf(1), 44);
    ASSERT_TRUE(Load(1));
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(LimitOf(1), 44);
    EXPECT_EQ(Requests(1).size(), 1u);

    // A newer announcement is fetched again.
    Serve("ep_0001_v03.ep", EpisodeJson(1, 15, 3, 45));
    F().UpdateEpisodeVer(R"({"ep_0001": 3})");
    F().currentStage = -1;
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(LimitOf(1), 45);
    EXPECT_EQ(Requests(2).size(), 2u);
}

class MissingAndDamaged : public Download {
  protected:
    void PrepareData() override { Store("ep_version.json", R"({"ep_0005": 1})"); }
};

TEST_F(MissingAndDamaged, IsFetchedOnceAndLeftOut) {
    Serve("ep_0005_v01.ep", "not an episode");
    engine::LogCapture log;
    ASSERT_TRUE(Load(2));
    EXPECT_TRUE(Keys().empty());
    EXPECT_EQ(F().countLoadedEpisodes, 1);
    EXPECT_TRUE(F().lastStage);  // episode 6 is announced nowhere
    EXPECT_FALSE(IsStored("ep_0005.txt"));
    EXPECT_EQ(Requests(1).size(), 1u);
}
