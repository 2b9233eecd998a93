// The game in a real X window (a virtual X server started for the test): a script taps two
// neighbours through the window, the board answers, and the picture read back from the window
// shows the level.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "GameProcess.h"

#if ZF_HAVE_X11
#include <X11/Xlib.h>
#endif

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
            // The server is up once its socket exists; a loaded machine may take a while.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!fs::exists(socket) && std::chrono::steady_clock::now() < deadline) {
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

#if ZF_HAVE_X11
// The top-level window named name on display, searched depth first; 0 when there is none.
Window FindWindow(::Display* d, Window w, const char* name) {
    char* title = nullptr;
    if (XFetchName(d, w, &title) && title) {
        const bool same = std::string(title) == name;
        XFree(title);
        if (same) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = FindWindow(d, children[i], name);
    if (children) XFree(children);
    return found;
}

// Resizes the game's window as soon as it shows, as the player dragging its corner would, and
// again while the game runs if the window is not at that size: a resize that lands while the
// window is still being set up can be undone by its own set-up.
bool ResizeGameWindow(const std::string& display, int w, int h, const std::atomic<bool>& gameDone) {
    ::Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    bool shown = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!gameDone && std::chrono::steady_clock::now() < deadline) {
        if (const Window win = FindWindow(d, DefaultRootWindow(d), "Zentrafoil")) {
            shown = true;
            XWindowAttributes at{};
            if (XGetWindowAttributes(d, win, &at) && (at.width != w || at.height != h)) {
                XResizeWindow(d, win, static_cast<unsigned>(w), static_cast<unsigned>(h));
                XSync(d, False);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(d);
    return shown;
}
#endif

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

// A window resized while the level plays frames the board again for its new shape: the picture
// after the resize is the picture of a window opened at that size.
TEST_F(WindowEndToEnd, AResizedWindowFramesTheBoardAsOneOpenedAtThatSize) {
#if ZF_HAVE_SDL && ZF_HAVE_X11
    const fs::path script = dir / "wait.txt", resized = dir / "resized.png", opened = dir / "opened.png";
    // The picture waits for the resize, however late the desktop makes it.
    std::ofstream(script) << "screen 900 700 120\nsettle\n";
    const std::string env = "DISPLAY=" + x.display() + " SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0";
    const std::string common = "--window --seed 3 --level '" + std::string(ZF_TEST_FIXTURES) +
                               "/levels/window_board.json' --script '" + script.string() + "'";
    bool resizedInTime = false;
    std::atomic<bool> gameDone{false};
    std::thread desktop([&] { resizedInTime = ResizeGameWindow(x.display(), 900, 700, gameDone); });
    const GameRun a = RunGame(common + " --screenshot '" + resized.string() + "'", env);
    gameDone = true;
    desktop.join();
    ASSERT_TRUE(resizedInTime) << "the game's window never showed: " << a.output;
    ASSERT_EQ(a.status, 0) << a.output;
    const GameRun b = RunGame(common + " --size 900x700 --screenshot '" + opened.string() + "'", env);
    ASSERT_EQ(b.status, 0) << b.output;
    Picture pa, pb;
    ASSERT_TRUE(Load(resized, pa));
    ASSERT_TRUE(Load(opened, pb));
    ASSERT_EQ(pa.w, 900);
    ASSERT_EQ(pa.h, 700);
    ASSERT_EQ(pb.w, 900);
    ASSERT_EQ(pb.h, 700);
    auto distance = [](uint32_t p, uint32_t q) {
        return std::abs(int(p >> 16 & 255) - int(q >> 16 & 255)) +
               std::abs(int(p >> 8 & 255) - int(q >> 8 & 255)) + std::abs(int(p & 255) - int(q & 255));
    };
    size_t differ = 0;
    for (size_t i = 0; i < pa.rgb.size(); ++i) differ += distance(pa.rgb[i], pb.rgb[i]) > 60;
    EXPECT_LT(differ, pa.rgb.size() / 50) << differ << " of " << pa.rgb.size() << " pixels differ";
#endif
}
