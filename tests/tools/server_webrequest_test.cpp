// Web requests polled by the world's frames, against the content server on loopback: answers,
// error statuses, refused and silent servers, limits, no network, and what the server serves.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/WebRequest.h"
#include "engine/World.h"
#include "tools/ServerProcess.h"

namespace fs = std::filesystem;
using engine::WebRequest;
using Result = engine::WebRequest::Result;

namespace {

// A port that accepts connections (the kernel's backlog) but never answers.
class SilentPort {
  public:
    // The address starts zeroed, so the bind asks for port 0 and the system picks a free one;
    // getsockname then tells which. Nothing here calls accept, yet the kernel completes the
    // connection, so a client gets through and then waits for an answer that does not come.
    SilentPort() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 4);
        // Must hold the size of the buffer before the call, which overwrites it with the size
        // used.
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentPort() { close(fd); }
    int port = 0;

  private:
    int fd = -1;
};

class Awaiter : public engine::Component {
  public:
    std::shared_ptr<WebRequest> request;
    bool resumed = false;
    // Starts as InProgress, so a routine that was never resumed cannot pass for one that saw a
    // result.
    Result seen = Result::InProgress;
    // Sends the request and suspends; the lines after the await run in a later frame, once the
    // request is done, and record what the routine saw.
    engine::Routine Fetch() {
        co_await request->SendWebRequest();
        resumed = true;
        seen = request->result();
    }
};

class WebRequests : public ::testing::Test {
  protected:
    std::unique_ptr<engine::World> world;
    servertest::ServerProcess server;
    fs::path root;

    void SetUp() override {
        const std::string binary = servertest::ServerBinary();
        if (binary.empty()) GTEST_SKIP() << "the content server is not built beside ZF_SIM";
        root = fs::path(::testing::TempDir()) /
               ("webrequest_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(getpid()));
        fs::create_directories(root);
        // The one episode in the folder. The 200 answers and the text compared in the tests depend
        // on this name and content.
        std::ofstream(root / "ep_0001_v02.ep") << "{\"levels\": []}";
        ASSERT_TRUE(server.Start(binary, root.string(), root.string() + ".log")) << server.Log();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        // The world goes before the server, which ends requests still under way while their peer
        // exists.
        world.reset();
        server.Stop();
        engine::Application::ResetSettings();
        std::error_code ec;
        fs::remove_all(root, ec);
        fs::remove(root.string() + ".log", ec);
    }

    std::string Url(const std::string& path) { return server.Base() + path; }

    // Steps frames until the request is done (the loopback answers in a few milliseconds).
    bool Finish(const std::shared_ptr<WebRequest>& r, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !r->isDone(); ++i) {
            world->Step(1.f / 60.f);
            // Gives the server real time to answer, as stepping alone would use up the frames in
            // an instant. The default 2000 frames therefore wait at least 4 seconds, and 5000 at
            // least 10.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r->isDone();
    }

    std::shared_ptr<WebRequest> Fetch(const std::string& url) {
        auto r = WebRequest::Get(url);
        r->timeout = 10;
        r->SendWebRequest();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the request.
        EXPECT_TRUE(Finish(r));
        return r;
    }
};

}  // namespace

TEST_F(WebRequests, TheServerAnswersEpisodeAddressesOnly) {
    struct Case {
        const char* path;
        Result result;
        long code;
    } cases[] = {
        {"games/zentrafoil/episode/ep_0001_v02.ep", Result::Success, 200},
        {"games/zentrafoil/episode/ep_0001_v03.ep", Result::ProtocolError, 404},  // not in the folder
        {"games/zentrafoil/episode/ep_001_v02.ep", Result::ProtocolError, 404},   // three digits
        {"games/zentrafoil/episode/ep_0001_v2.ep", Result::ProtocolError, 404},   // one digit of version
        {"games/zentrafoil/episode/..%2f..%2fetc%2fpasswd", Result::ProtocolError, 404},
        {"games/zentrafoil/episode/%2e%2e/ep_0001_v02.ep", Result::ProtocolError, 404},
        {"games/other/episode/ep_0001_v02.ep", Result::ProtocolError, 404},
        {"", Result::ProtocolError, 404},
    };
    // Fetch waits for each answer before the next request goes out, so the log holds the rows in
    // this order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = Fetch(Url(c.path));
        EXPECT_EQ(r->result(), c.result) << r->error();
        EXPECT_EQ(r->responseCode(), c.code);
    }
    EXPECT_EQ(Fetch(Url(cases[0].path))->text(), "{\"levels\": []}");
    // Every request is logged with its status.
    const auto lines = server.Requests();
    // Stops the test here if lines are missing, because the first two are indexed below.
    ASSERT_GE(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test; whatever follows the status is left open.
    EXPECT_EQ(lines[0].rfind("GET /games/zentrafoil/episode/ep_0001_v02.ep 200 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("GET /games/zentrafoil/episode/ep_0001_v03.ep 404 ", 0), 0u) << lines[1];
}

TEST_F(WebRequests, ARoutineAwaitsTheAnswer) {
    auto* go = world->CreateGameObject("fetcher");
    auto* a = go->AddComponent<Awaiter>();
    a->request = WebRequest::Get(Url("games/zentrafoil/episode/ep_0001_v02.ep"));
    // The routine runs at once up to its await, so the request is already counted as in flight two
    // lines below, although no frame has passed.
    a->StartCoroutine(a->Fetch());
    EXPECT_FALSE(a->resumed);  // nothing moves before a frame polls
    EXPECT_EQ(WebRequest::InFlight(), 1u);
    ASSERT_TRUE(Finish(a->request));
    // One more frame, because the request may finish in a frame without the routine having had its
    // turn to resume.
    world->Step(1.f / 60.f);
    EXPECT_TRUE(a->resumed);
    EXPECT_EQ(a->seen, Result::Success);
    EXPECT_EQ(WebRequest::InFlight(), 0u);
}

TEST_F(WebRequests, FailuresAreToldApart) {
    // Refused: the server is stopped.
    {
        // A second server, started only to learn an address that was in use a moment ago. Once it
        // is stopped nobody listens there and the connection is refused.
        servertest::ServerProcess gone;
        ASSERT_TRUE(gone.Start(servertest::ServerBinary(), root.string(), root.string() + ".gone.log"));
        const std::string url = gone.Base() + "games/zentrafoil/episode/ep_0001_v02.ep";
        gone.Stop();
        const auto r = Fetch(url);
        EXPECT_EQ(r->result(), Result::ConnectionError);
        EXPECT_FALSE(r->error().empty());
        fs::remove(root.string() + ".gone.log");
    }
    // Too long an answer.
    {
        auto r = WebRequest::Get(Url("games/zentrafoil/episode/ep_0001_v02.ep"));
        // The episode is 14 bytes long, so a limit of 4 is exceeded by an answer that is otherwise
        // a good 200.
        r->maxResponseBytes = 4;
        r->SendWebRequest();
        ASSERT_TRUE(Finish(r));
        EXPECT_EQ(r->result(), Result::DataProcessingError);
        EXPECT_LE(r->text().size(), 4u);
    }
    // A server that never answers, within the time-out.
    {
        SilentPort silent;
        auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.port) + "/x");
        // The connection itself succeeds, so it is this time-out that must end the wait. The 5000
        // frames below leave far more real time than 0.2 seconds.
        r->timeout = 0.2;
        r->SendWebRequest();
        ASSERT_TRUE(Finish(r, 5000));
        EXPECT_EQ(r->result(), Result::ConnectionError);
    }
    // Only web addresses.
    EXPECT_EQ(Fetch("file:///etc/hostname")->result(), Result::ConnectionError);
}

TEST_F(WebRequests, WithoutNetworkNothingIsSent) {
    engine::Application::SetInternetReachable(false);
    auto r = WebRequest::Get(Url("games/zentrafoil/episode/ep_0001_v02.ep"));
    r->SendWebRequest();
    // Sending settles the request itself, so a caller may find it finished straight after the
    // call.
    EXPECT_TRUE(r->isDone());  // at once, without a frame
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_EQ(WebRequest::InFlight(), 0u);
    // A frame passes before the log is read, in case the request had merely been put off.
    world->Step(1.f / 60.f);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebRequests, AnEndingWorldAbortsWhatIsUnderWay) {
    SilentPort silent;
    auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.port) + "/x");
    r->SendWebRequest();
    world->Step(1.f / 60.f);
    // Without a request really under way, the checks after the reset would prove nothing.
    ASSERT_EQ(WebRequest::InFlight(), 1u);
    // Destroying the world ends its requests. The test's own shared pointer keeps this one alive,
    // so its result can still be read.
    world.reset();
    EXPECT_EQ(WebRequest::InFlight(), 0u);
    EXPECT_EQ(r->result(), Result::ConnectionError);
    EXPECT_EQ(r->error(), "aborted");
}

TEST_F(WebRequests, PostsReachTheServer) {
    auto r = WebRequest::Post(Url("games/zentrafoil/episode/ep_0001_v02.ep"), "{\"a\": 1}");
    r->SetRequestHeader("x-api-key", "abc");
    r->SendWebRequest();
    ASSERT_TRUE(Finish(r));
    // The content server serves only GET; the request still arrives and is logged.
    EXPECT_EQ(r->result(), Result::ProtocolError);
    // The answer and the log line reach the test by different ways, and the line may come later.
    // It is polled for up to 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server.Requests().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Must stop the test when empty, since back() on an empty list is undefined.
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests().back().rfind("POST /games/zentrafoil/episode/ep_0001_v02.ep ", 0), 0u);
}
