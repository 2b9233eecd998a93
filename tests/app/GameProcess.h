#pragma once
// Runs the built game program and reads back the pictures it saved, for the tests of its command
// line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#if ZF_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>

#include "engine/Json.h"
#endif

namespace gametest {

namespace fs = std::filesystem;

inline fs::path GameProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("zentrafoil") : self.parent_path() / "zentrafoil";
}

struct GameRun {
    int status = -1;
    std::string output;
};

// The game with no sound device and, unless env says otherwise, no display. Without a --data-dir it
// keeps its files in a fresh folder of its own: never the user's profile, never another test's
// (one game owns a data folder at a time).
inline GameRun RunGame(const std::string& args, const std::string& env = "SDL_VIDEODRIVER=dummy") {
    std::string home;
    if (args.find("--data-dir") == std::string::npos) {
        char tmpl[] = "/tmp/zf_game_home_XXXXXX";
        if (const char* made = ::mkdtemp(tmpl)) home = made;
    }
    const std::string cmd = env + (home.empty() ? "" : " XDG_DATA_HOME='" + home + "'") +
                            // A game that hangs fails its test with what it printed, not the suite's time-out.
                            " SDL_AUDIODRIVER=dummy timeout -k 10 240 '" + GameProgram().string() + "' " + args +
                            " 2>&1";
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            if (!dir.empty()) fs::remove_all(dir, ec);
        }
    } cleanup{home};
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The lines of output that are JSON objects (the dumps of a script), in order.
inline std::vector<nlohmann::json> Dumps(const std::string& output) {
    std::vector<nlohmann::json> dumps;
    size_t at = 0;
    while (at < output.size()) {
        size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        if (output[at] == '{') {
            auto j = engine::ParseJson(output.substr(at, end - at));
            if (j.is_object()) dumps.push_back(std::move(j));
        }
        at = end + 1;
    }
    return dumps;
}

class Screenshot : public ::testing::Test {
  protected:
    void SetUp() override {
#if !ZF_HAVE_SDL
        GTEST_SKIP() << "the window program is not built here (no SDL2 found)";
#endif
        if (!fs::exists(GameProgram())) GTEST_SKIP() << "no game program at " << GameProgram();
        dir = fs::temp_directory_path() / ("zf_shot_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    fs::path dir;
};

#if ZF_HAVE_SDL
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};

inline bool Load(const fs::path& file, Picture& out) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return false;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    out.w = c->w;
    out.h = c->h;
    out.rgb.resize(static_cast<size_t>(c->w) * c->h);
    for (int y = 0; y < c->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < c->w; ++x) out.rgb[static_cast<size_t>(y) * c->w + x] = row[x] & 0xFFFFFF;
    }
    SDL_FreeSurface(c);
    return true;
}
#endif

}  // namespace gametest
