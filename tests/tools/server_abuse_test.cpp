// The content server under abuse, on loopback: slow clients that never finish their request, too
// many connections, a body far over the limit, a head that never ends, links out of the served
// folder, and a second server on a port that is taken.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tools/ServerProcess.h"
#include "tools/server/ContentServer.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A client socket connected to 127.0.0.1:port from the given loopback address.
int Connect(int port, const char* from = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void Send(int fd, const std::string& text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// What the server sends until it closes, or until the deadline.
std::string ReadAll(int fd, double seconds = 10.0) {
    std::string out;
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(1, left))) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

// The server closed the connection (or answered and closed) within the deadline.
bool ClosedWithin(int fd, double seconds) {
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[512];
        if (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) return true;
    }
    return false;
}

bool StillOpen(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
}

class ServerAbuse : public ::testing::Test {
  protected:
    fs::path root;
    std::unique_ptr<server::ContentServer> server;
    std::thread thread;
    std::vector<std::string> lines;
    std::mutex linesMutex;

    void SetUp() override { root = fs::temp_directory_path() / ("zf_abuse_" + std::to_string(::getpid())); }
    void Start(server::HttpLimits limits = {}) {
        fs::remove_all(root);
        fs::create_directories(root / "eps");
        std::ofstream(root / "eps" / "ep_0001_v02.ep") << "{\"levels\": []}";
        server::ServerOptions o;
        o.root = (root / "eps").string();
        o.port = 0;
        o.limits = limits;
        server = std::make_unique<server::ContentServer>(o);
        server->log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(linesMutex);
            lines.push_back(line);
        };
        std::string error;
        ASSERT_TRUE(server->Bind(error)) << error;
        thread = std::thread([this] { server->Serve(); });
    }
    void TearDown() override {
        if (server) server->Stop();
        if (thread.joinable()) thread.join();
        fs::remove_all(root);
    }
    std::string Get(const std::string& path, const char* from = "127.0.0.1") {
        const int fd = Connect(server->port(), from);
        if (fd < 0) return "no connection";
        Send(fd, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        std::string answer = ReadAll(fd);
        ::close(fd);
        return answer;
    }
};

}  // namespace

// Two hundred clients that send a header line now and then and never end their request hold a
// slot each at most; a real request is answered while they stay, and they are cut at the deadline.
TEST_F(ServerAbuse, SlowClientsDoNotStarveARealRequest) {
    server::HttpLimits limits;
    limits.requestSeconds = 3.0;
    Start(limits);
    std::vector<int> slow;
    for (int i = 0; i < 200; ++i) {
        const int fd = Connect(server->port(), "127.0.0.2");
        ASSERT_GE(fd, 0);
        Send(fd, "GET /games/zentrafoil/episode/ep_0001_v02.ep HTTP/1.1\r\nX-Slow: 1\r\n");
        slow.push_back(fd);
    }
    for (int fd : slow) Send(fd, "X-Slow: 2\r\n");
    const std::string answer = Get("/games/zentrafoil/episode/ep_0001_v02.ep");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find("{\"levels\": []}"), std::string::npos);

    // Past the cap for one address the rest were refused at once; the ones held are still open...
    int refused = 0, open = 0;
    for (int fd : slow) {
        if (StillOpen(fd))
            ++open;
        else if (ReadAll(fd, 1.0).rfind("HTTP/1.1 503", 0) == 0)
            ++refused;
    }
    EXPECT_EQ(open, static_cast<int>(limits.maxPerAddress));
    EXPECT_EQ(refused + open, 200);
    // ...until their time for the request runs out.
    for (int fd : slow)
        if (StillOpen(fd)) {
            EXPECT_TRUE(ClosedWithin(fd, 30.0));
        }
    for (int fd : slow) ::close(fd);
}

TEST_F(ServerAbuse, TooManyConnectionsAreRefusedAndTheServerGoesOn) {
    server::HttpLimits limits;
    limits.maxConnections = 8;
    limits.maxPerAddress = 8;
    // The held connections must outlast a slow machine's probing, or the server is never full.
    limits.requestSeconds = 600;
    Start(limits);
    std::vector<int> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(Connect(server->port(), "127.0.0.3"));
        ASSERT_GE(held.back(), 0) << "held connection " << i << " was not made";
    }
    // Held connections are accepted one poll round after another: wait until all are in. A probe
    // asks for a file, so while the server still has room it is answered at once.
    bool full = false;
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (!full && Clock::now() < deadline)
        full = Get("/games/zentrafoil/episode/ep_0001_v02.ep", "127.0.0.4").rfind("HTTP/1.1 503", 0) == 0;
    EXPECT_TRUE(full);
    for (int fd : held) ::close(fd);
    // The server sees the closes in its next poll rounds; until then it may still answer 503.
    bool served = false;
    const auto servedBy = Clock::now() + std::chrono::seconds(120);
    while (!served && Clock::now() < servedBy)
        served = Get("/games/zentrafoil/episode/ep_0001_v02.ep").rfind("HTTP/1.1 200", 0) == 0;
    EXPECT_TRUE(served);
}

TEST_F(ServerAbuse, BodiesOverTheLimitAndEndlessHeadsAreRefusedBeforeTheyAreRead) {
    Start();
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    } cases[] = {
        {"a 1 GiB body",
         "POST /games/zentrafoil/episode/ep_0001_v02.ep HTTP/1.1\r\nContent-Length: 1073741824\r\n\r\n",
         "HTTP/1.1 413"},
        {"a body just over 1 MiB", "POST /x HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", "HTTP/1.1 413"},
        {"a length that is no number", "POST /x HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n", "HTTP/1.1 400"},
        {"a chunked body", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 411"},
        {"a small body",
         "POST /games/zentrafoil/episode/ep_0001_v02.ep HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}",
         "HTTP/1.1 405"},
        {"a head of 64 KiB", "GET / HTTP/1.1\r\nX-Long: " + std::string(64 * 1024, 'a'), "HTTP/1.1 431"},
        {"no request line", "\r\n\r\n", "HTTP/1.1 400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int fd = Connect(server->port());
        Send(fd, c.request);
        const std::string answer = ReadAll(fd);
        ::close(fd);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer.substr(0, 80);
    }
}

TEST_F(ServerAbuse, OnlyRegularFilesInsideTheFolderAreServed) {
    Start();
    std::ofstream(root / "secret.txt") << "not an episode";
    fs::create_symlink(root / "secret.txt", root / "eps" / "ep_0002_v01.ep");
    fs::create_symlink(root / "eps" / "ep_0001_v02.ep", root / "eps" / "ep_0003_v01.ep");
    fs::create_directory(root / "eps" / "ep_0004_v01.ep");
    struct Case {
        const char* path;
        const char* status;
    } cases[] = {
        {"/games/zentrafoil/episode/ep_0002_v01.ep", "HTTP/1.1 404"},  // a link out of the folder
        {"/games/zentrafoil/episode/ep_0003_v01.ep", "HTTP/1.1 200"},  // a link that stays inside
        {"/games/zentrafoil/episode/ep_0004_v01.ep", "HTTP/1.1 404"},  // a folder
        {"/games/zentrafoil/episode/..%2fsecret.txt", "HTTP/1.1 404"},
    };
    for (const auto& c : cases) {
        const std::string answer = Get(c.path);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << c.path << ": " << answer.substr(0, 60);
        EXPECT_EQ(answer.find("not an episode"), std::string::npos) << c.path;
    }
}

TEST_F(ServerAbuse, ASecondServerOnATakenPortFailsAtStartWithAClearMessage) {
    Start();
    server::ServerOptions o;
    o.root = (root / "eps").string();
    o.port = server->port();
    server::ContentServer second(o);
    std::string error;
    EXPECT_FALSE(second.Bind(error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;

    // The program says so and ends, instead of serving beside the first.
    const std::string binary = servertest::ServerBinary();
    if (binary.empty()) GTEST_SKIP() << "the content server is not built beside ZF_SIM";
    const std::string cmd =
        "'" + binary + "' --root '" + o.root + "' --port " + std::to_string(o.port) + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("in use"), std::string::npos) << out;
    EXPECT_EQ(out.find("serving"), std::string::npos) << out;
}
