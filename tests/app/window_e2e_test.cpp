// The game in a real X window (a virtual X server started for the test): a script taps two
// neighbours through the window, the board answers, and the picture read back from the window
// shows the level.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "GameProcess.h"

using namespace gametest;

namespace {

// A virtual X server on a display of its own; stopped when this goes.
class VirtualDisplay {
  public:
    bool Start(std::string& why) {
        const std::string server = Which("Xvfb");
        if (server.empty()) {
            why = "Xvfb is not installed";
            return false;
        }
        for (int attempt = 0; attempt < 8; ++attempt) {
            const int n = 100 + static_cast<int>((::getpid() * 7 + attempt * 13) % 800);
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            const std::string display = ":" + std::to_string(n);
            pid = ::fork();
            if (pid == 0) {
                ::execl(server.c_str(), "Xvfb", display.c_str(), "-screen", "0", "800x1100x24", "-nolisten",
                        "tcp", "-noreset", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (pid < 0) break;
            // The server is up once its socket exists; give it a few seconds.
            for (int i = 0; i < 100 && !fs::exists(socket); ++i) {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    pid = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid > 0 && fs::exists(socket)) {
                name = display;
                return true;
            }
            Stop();
        }
        why = "Xvfb did not start a display";
        return false;
    }
    void Stop() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& display() const { return name; }

  private:
    static std::string Which(const std::string& program) {
        const char* path = std::getenv("PATH");
        std::string all = path ? path : "/usr/bin:/bin";
        size_t at = 0;
        while (at <= all.size()) {
            size_t end = all.find(':', at);
            if (end == std::string::npos) end = all.size();
            const fs::path candidate = fs::path(all.substr(at, end - at)) / program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
            at = end + 1;
        }
        return {};
    }
    pid_t pid = -1;
    std::string name;
};

class WindowEndToEnd : public Screenshot {
  protected:
    void SetUp() override {
        Screenshot::SetUp();
        if (IsSkipped()) return;
        std::string why;
        if (!x.Start(why)) GTEST_SKIP() << "no X server could be started for the window test: " << why;
    }
    VirtualDisplay x;
};

}  // namespace

TEST_F(WindowEndToEnd, TapsInTheWindowSwapAndTheWindowShowsTheBoard) {
#if ZF_HAVE_SDL
    const fs::path script = dir / "taps.txt", out = dir / "window.png";
    // Row 4 reads 1 1 2 1 3: selecting (2, 4) and tapping its right neighbour completes three.
    std::ofstream(script) << "tap 2 4\ntap 3 4\nsettle\n";
    const GameRun r =
        RunGame("--window --level '" + std::string(ZF_TEST_FIXTURES) + "/levels/sim_line3.json' --script '" +
                    script.string() + "' --screenshot '" + out.string() + "'",
                // The X and desktop-bus client libraries keep a little memory to the
                // end, which the leak checker would count as the game's.
                "DISPLAY=" + x.display() + " SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("window: 540x960 pixels"), std::string::npos) << r.output;
    const auto dumps = Dumps(r.output);
    ASSERT_EQ(dumps.size(), 1u) << r.output;
    EXPECT_EQ(dumps[0]["session"]["score"], 100);
    EXPECT_EQ(dumps[0]["session"]["swapEvent"], 1);
    Picture p;
    ASSERT_TRUE(Load(out, p)) << r.output;
    EXPECT_EQ(p.w, 540);
    EXPECT_EQ(p.h, 960);
    const std::set<uint32_t> colours(p.rgb.begin(), p.rgb.end());
    EXPECT_GT(colours.size(), 200u) << "the window's picture is nearly one flat colour";
    EXPECT_NE(p.At(p.w / 2, p.h / 2), p.At(2, p.h / 2)) << "no board in the middle of the window";
#endif
}
