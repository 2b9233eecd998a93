// zentrafoil: the game in a window.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppOptions.h"
#include "engine/Application.h"
#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "script/Steps.h"
#include "services/ContentServerSetting.h"
#include "services/ServerAssistant.h"

namespace {

bool HasPhrases(engine::SystemLanguage l) {
    return engine::Resources::Exists("Languages/" + engine::Application::LanguageName(l));
}

// The languages whose phrases are there, as "English, …".
std::string OfferedLanguages() {
    std::string out;
    for (int i = 0; i < static_cast<int>(engine::SystemLanguage::Unknown); ++i) {
        const auto l = static_cast<engine::SystemLanguage>(i);
        if (!HasPhrases(l)) continue;
        if (!out.empty()) out += ", ";
        out += engine::Application::LanguageName(l);
    }
    return out.empty() ? std::string("English") : out;
}

}  // namespace

int main(int argc, char** argv) {
    app::AppOptions opt;
    opt.assetsDir = ZF_DEFAULT_ASSETS_DIR;
    uint32_t seed = 0;
    std::string size, language, server, apiBase, apiKey, caFile;

    CLI::App cli{"Zentrafoil, the match-3 puzzle game"};
    cli.add_option("--data-dir", opt.dataDir, "Folder where the game keeps its files (profile, downloads)");
    cli.add_option("--assets-dir", opt.assetsDir, "Folder of the pictures")->capture_default_str();
    cli.add_option("--level", opt.levelFile, "Play this level file (JSON)");
    cli.add_option("--level-number", opt.levelNumber, "Play this level of the built-in episodes")
        ->check(CLI::Range(1, 99999));
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random numbers");
    cli.add_flag("--offline", opt.offline, "Never reach the network");
    cli.add_option("--server", server,
                   "Base address of the content server for episodes (default: $ZF_CONTENT_URL, else "
                   "http://127.0.0.1:8470/)");
    cli.add_option("--api-base", apiBase,
                   "Address of the game server's function gateway, ending in prod/ (default: $ZF_API_BASE, "
                   "else api_base of server.json in the data folder; unset: no remote configuration)");
    cli.add_option("--api-key", apiKey,
                   "Key of the function gateway (default: $ZF_API_KEY, else api_key of server.json)");
    cli.add_option("--ca-file", caFile,
                   "PEM file of certificate authorities trusted besides the system's, for a private server "
                   "(default: $ZF_CA_FILE, else ca_file of server.json)");
    cli.add_option("--lang", language, "Language of the texts: " + OfferedLanguages());
    auto* shot = cli.add_option("--screenshot", opt.screenshot,
                                "Render off-screen (no display needed), save this PNG and exit");
    auto* frames = cli.add_option("--frames", opt.frames,
                                  "Frames to render before the screenshot (with --script: after the steps)")
                       ->check(CLI::Range(1, 100000))
                       ->needs(shot)
                       ->capture_default_str();
    std::string scriptFile;
    auto* script =
        cli.add_option("--script", scriptFile,
                       "Play the steps of this file (as zentrafoil-sim run --script does) on the "
                       "level, printing the dumps; with --screenshot, save the picture after them");
    auto* bench =
        cli.add_option("--benchmark-frames", opt.benchmarkFrames,
                       "Time this many frames (off-screen, software) and print the CPU time per frame")
            ->check(CLI::Range(1, 1000000))
            ->excludes(shot)
            ->excludes(script);
    cli.add_flag("--window", opt.inWindow,
                 "With --screenshot or --benchmark-frames: use a real window instead");
    (void)bench;
    cli.add_flag("--lives", opt.lives,
                 "With --screenshot or --benchmark-frames: a lost or unfinished level costs a life of the "
                 "profile in --data-dir, as in play (by default they leave the lives alone)");
    cli.add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default 540x960)");
    auto* clock = cli.add_option("--clock-offset", opt.clockOffsetSeconds,
                                 "Move the game's clock by this many seconds (negative: back) for trying the "
                                 "timed rewards; default $ZF_CLOCK_OFFSET, else 0")
                      ->check(CLI::Range(-3153600000LL, 3153600000LL));
    cli.add_flag("--fps", opt.showFps, "Show the frame rate on the map");
    cli.add_flag(
        "--unlock-all", opt.unlockAll,
        "Open every level of the map, for testers (the progress kept in the profile is not changed)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a success; any other mistake gets one line and the usage exit code.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
        std::fprintf(stderr, "zentrafoil: %s\nRun with --help for the options.\n", e.what());
        return 2;
    }

    if (*seedOpt) opt.seed = seed;
    if (!*clock)
        if (const char* env = std::getenv("ZF_CLOCK_OFFSET"); env && *env) {
            char* end = nullptr;
            const long long v = std::strtoll(env, &end, 10);
            if (*end != 0 || v < -3153600000LL || v > 3153600000LL) {
                std::fprintf(stderr, "ZF_CLOCK_OFFSET: expected whole seconds, got \"%s\"\n", env);
                return 2;
            }
            opt.clockOffsetSeconds = v;
        }
    if (!Korvane::ContentServerSetting::Apply(server)) {
        std::fprintf(stderr,
                     "--server: expected an https:// address (plain http:// only on 127.0.0.1, localhost or "
                     "[::1]), got \"%s\"\n",
                     server.c_str());
        return 2;
    }
    if (!Korvane::ServerAssistant::ApplySettings(
            apiBase, apiKey, caFile,
            opt.dataDir.empty() ? engine::Application::persistentDataPath() : opt.dataDir)) {
        std::fprintf(stderr, "--api-base, --api-key or --ca-file refused (see the log line above)\n");
        return 2;
    }
    opt.framesGiven = frames->count() > 0;
    if (*script) {
        // Read before any window opens, so a typo costs nothing but a message.
        std::vector<std::string> problems;
        sim::ReadScript(scriptFile, opt.script, problems);
        for (const auto& p : problems) std::fprintf(stderr, "zentrafoil --script: %s\n", p.c_str());
        if (!problems.empty()) return 2;
        if (opt.levelFile.empty() && opt.levelNumber <= 0) {
            std::fprintf(stderr,
                         "zentrafoil --script: the steps play on a level: give --level or --level-number\n");
            return 2;
        }
        if (opt.script.empty()) {
            std::fprintf(stderr, "zentrafoil --script: %s holds no step\n", scriptFile.c_str());
            return 2;
        }
    }
    if (!language.empty()) {
        // Only languages with phrases are offered; a known one without them plays in English.
        std::optional<engine::SystemLanguage> asked;
        for (int i = 0; i < static_cast<int>(engine::SystemLanguage::Unknown); ++i) {
            const auto l = static_cast<engine::SystemLanguage>(i);
            if (engine::Application::LanguageName(l) == language) asked = l;
        }
        const std::string offered = OfferedLanguages();
        if (!asked) {
            std::fprintf(stderr, "--lang: unknown language \"%s\" (languages: %s)\n", language.c_str(),
                         offered.c_str());
            return 2;
        }
        if (!HasPhrases(*asked)) {
            std::fprintf(stderr, "--lang: there are no %s texts yet; playing in English (languages: %s)\n",
                         language.c_str(), offered.c_str());
            asked = engine::SystemLanguage::English;
        }
        opt.language = asked;
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 ||
            h < 64 || w > 8192 || h > 8192) {
            std::fprintf(stderr, "--size: expected WIDTHxHEIGHT between 64 and 8192, got \"%s\"\n",
                         size.c_str());
            return 2;
        }
        opt.width = w;
        opt.height = h;
    }
    // A file-size limit or a full disk makes a save fail, which the game handles; the signal would
    // end the game instead.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!opt.dataDir.empty()) engine::Application::SetPersistentDataPath(opt.dataDir);
    std::string lockError;
    const auto lock = engine::DataFolderLock::Acquire(engine::Application::persistentDataPath(), lockError);
    if (!lock) {
        std::fprintf(stderr, "zentrafoil: %s\n", lockError.c_str());
        return 1;
    }
    app::App game(std::move(opt));
    return game.Run();
}
