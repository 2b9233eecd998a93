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

// A language counts as present when the resources hold an entry under Languages/ with its name.
// The help text, the list in the --lang messages and the check in ApplyLanguage share this one
// test, so they agree with each other.
bool HasPhrases(engine::SystemLanguage l) {
    return engine::Resources::Exists("Languages/" + engine::Application::LanguageName(l));
}

// The languages whose phrases are there, as "English, …".
std::string OfferedLanguages() {
    std::string out;
    // Walks the enumerators from 0 up to Unknown, so Unknown has to stay behind the real
    // languages: one placed after it would be neither listed here nor found by ApplyLanguage.
    for (int i = 0; i < static_cast<int>(engine::SystemLanguage::Unknown); ++i) {
        const auto l = static_cast<engine::SystemLanguage>(i);
        if (!HasPhrases(l)) continue;
        if (!out.empty()) out += ", ";
        out += engine::Application::LanguageName(l);
    }
    // English is named even when no phrases are found, so the help and the messages do not end in
    // an empty list.
    return out.empty() ? std::string("English") : out;
}

// What the command line gives before it is checked and turned into the game's options.
struct CommandLine {
    // The parser writes straight into opt where a range check is enough; the strings below wait
    // here until ReadSteps and the Apply functions have checked them.
    app::AppOptions opt;
    uint32_t seed = 0;
    std::string size, language, server, apiBase, apiKey, caFile, scriptFile;
    // These handles belong to the CLI::App and tell an option that was given from one left at its
    // default, so read them after parsing and while that object lives.
    CLI::Option* seedOpt = nullptr;
    CLI::Option* frames = nullptr;
    CLI::Option* script = nullptr;
    CLI::Option* clock = nullptr;
};

// Binds the options to the fields of c by reference. Parsing writes through those references
// later, so c must stay where it is until the parse is done.
void AddOptions(CLI::App& cli, CommandLine& c) {
    app::AppOptions& opt = c.opt;
    cli.add_option("--data-dir", opt.dataDir, "Folder where the game keeps its files (profile, downloads)");
    // capture_default_str copies the present value into the help text, which is why main sets
    // assetsDir before calling this.
    cli.add_option("--assets-dir", opt.assetsDir, "Folder of the pictures")->capture_default_str();
    cli.add_option("--level", opt.levelFile, "Play this level file (JSON)");
    cli.add_option("--level-number", opt.levelNumber, "Play this level of the built-in episodes")
        ->check(CLI::Range(1, 99999));
    c.seedOpt = cli.add_option("--seed", c.seed, "Seed of the random numbers");
    cli.add_flag("--offline", opt.offline, "Never reach the network");
    cli.add_option("--server", c.server,
                   "Base address of the content server for episodes (default: $ZF_CONTENT_URL, else "
                   "http://127.0.0.1:8470/)");
    cli.add_option("--api-base", c.apiBase,
                   "Address of the game server's function gateway, ending in prod/ (default: $ZF_API_BASE, "
                   "else api_base of server.json in the data folder; unset: no remote configuration)");
    cli.add_option("--api-key", c.apiKey,
                   "Key of the function gateway (default: $ZF_API_KEY, else api_key of server.json)");
    cli.add_option("--ca-file", c.caFile,
                   "PEM file of certificate authorities trusted besides the system's, for a private server "
                   "(default: $ZF_CA_FILE, else ca_file of server.json)");
    cli.add_option("--lang", c.language, "Language of the texts: " + OfferedLanguages());
    auto* shot = cli.add_option("--screenshot", opt.screenshot,
                                "Render off-screen (no display needed), save this PNG and exit");
    c.frames = cli.add_option("--frames", opt.frames,
                              "Frames to render before the screenshot (with --script: after the steps)")
                   ->check(CLI::Range(1, 100000))
                   ->needs(shot)
                   ->capture_default_str();
    c.script = cli.add_option("--script", c.scriptFile,
                              "Play the steps of this file (as zentrafoil-sim run --script does) on the "
                              "level, printing the dumps; with --screenshot, save the picture after them");
    cli.add_option("--benchmark-frames", opt.benchmarkFrames,
                   "Time this many frames (off-screen, software) and print the CPU time per frame")
        ->check(CLI::Range(1, 1000000))
        ->excludes(shot)
        ->excludes(c.script);
    cli.add_flag("--window", opt.inWindow,
                 "With --screenshot or --benchmark-frames: use a real window instead");
    cli.add_flag("--lives", opt.lives,
                 "With --screenshot or --benchmark-frames: a lost or unfinished level costs a life of the "
                 "profile in --data-dir, as in play (by default they leave the lives alone)");
    cli.add_option("--size", c.size, "Window size in pixels, WIDTHxHEIGHT (default 540x960)");
    // ApplyClockOffset repeats these limits for the environment variable, which this check does
    // not cover; change both together.
    c.clock = cli.add_option("--clock-offset", opt.clockOffsetSeconds,
                             "Move the game's clock by this many seconds (negative: back) for trying the "
                             "timed rewards; default $ZF_CLOCK_OFFSET, else 0")
                  ->check(CLI::Range(-3153600000LL, 3153600000LL));
    cli.add_flag("--fps", opt.showFps, "Show the frame rate on the map");
    cli.add_flag(
        "--unlock-all", opt.unlockAll,
        "Open every level of the map, for testers (the progress kept in the profile is not changed)");
}

// Each step below checks one group of options; false means a message was printed and the game
// ends with the usage exit code.

bool ApplyClockOffset(CommandLine& c) {
    // An option that was given wins, even with the value 0, and the variable is then not looked
    // at.
    if (*c.clock) return true;
    const char* env = std::getenv("ZF_CLOCK_OFFSET");
    if (!env || !*env) return true;
    char* end = nullptr;
    const long long v = std::strtoll(env, &end, 10);
    // strtoll stops at the first character it cannot use, so "10s" leaves end on the "s" and is
    // refused, as is a text without digits. A number too large for long long comes back as the
    // largest or smallest value, which the range test refuses, so errno need not be read.
    if (*end != 0 || v < -3153600000LL || v > 3153600000LL) {
        std::fprintf(stderr, "ZF_CLOCK_OFFSET: expected whole seconds, got \"%s\"\n", env);
        return false;
    }
    c.opt.clockOffsetSeconds = v;
    return true;
}

bool ApplyServers(const CommandLine& c) {
    if (!Korvane::ContentServerSetting::Apply(c.server)) {
        std::fprintf(stderr,
                     "--server: expected an https:// address (plain http:// only on 127.0.0.1, localhost or "
                     "[::1]), got \"%s\"\n",
                     c.server.c_str());
        return false;
    }
    // main sets the persistent data path only after these checks, so a folder given with
    // --data-dir has to be passed on here; otherwise the settings would be looked for in the
    // default one.
    if (!Korvane::ServerAssistant::ApplySettings(
            c.apiBase, c.apiKey, c.caFile,
            c.opt.dataDir.empty() ? engine::Application::persistentDataPath() : c.opt.dataDir)) {
        std::fprintf(stderr, "--api-base, --api-key or --ca-file refused (see the log line above)\n");
        return false;
    }
    return true;
}

bool ReadSteps(CommandLine& c) {
    if (!*c.script) return true;
    // Read before any window opens, so a typo costs nothing but a message.
    std::vector<std::string> problems;
    // Problems are gathered and printed together, so a script with three mistakes shows all three
    // in one run.
    sim::ReadScript(c.scriptFile, c.opt.script, problems);
    for (const auto& p : problems) std::fprintf(stderr, "zentrafoil --script: %s\n", p.c_str());
    if (!problems.empty()) return false;
    // The parser accepts level numbers from 1 up, so 0 or less here means that none was given.
    if (c.opt.levelFile.empty() && c.opt.levelNumber <= 0) {
        std::fprintf(stderr,
                     "zentrafoil --script: the steps play on a level: give --level or --level-number\n");
        return false;
    }
    if (c.opt.script.empty()) {
        std::fprintf(stderr, "zentrafoil --script: %s holds no step\n", c.scriptFile.c_str());
        return false;
    }
    return true;
}

bool ApplyLanguage(CommandLine& c) {
    if (c.language.empty()) return true;
    // Only languages with phrases are offered; a known one without them plays in English.
    std::optional<engine::SystemLanguage> asked;
    for (int i = 0; i < static_cast<int>(engine::SystemLanguage::Unknown); ++i) {
        const auto l = static_cast<engine::SystemLanguage>(i);
        // The name must match exactly, including upper and lower case: with a language named
        // "English", "english" is unknown.
        if (engine::Application::LanguageName(l) == c.language) asked = l;
    }
    const std::string offered = OfferedLanguages();
    if (!asked) {
        std::fprintf(stderr, "--lang: unknown language \"%s\" (languages: %s)\n", c.language.c_str(),
                     offered.c_str());
        return false;
    }
    if (!HasPhrases(*asked)) {
        std::fprintf(stderr, "--lang: there are no %s texts yet; playing in English (languages: %s)\n",
                     c.language.c_str(), offered.c_str());
        // A known language without phrases is not a usage error: the message is printed, English
        // is set and the game still starts.
        asked = engine::SystemLanguage::English;
    }
    c.opt.language = asked;
    return true;
}

bool ApplySize(CommandLine& c) {
    if (c.size.empty()) return true;
    int w = 0, h = 0;
    char x = 0;
    // Three conversions must succeed: "540x960" gives 540, 'x' and 960, while "540x" gives two and
    // is refused. %c does not skip blanks, so "540 x960" fails as well. "63x960" is read in full
    // but falls below the lower limit.
    if (std::sscanf(c.size.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 ||
        h < 64 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "--size: expected WIDTHxHEIGHT between 64 and 8192, got \"%s\"\n",
                     c.size.c_str());
        return false;
    }
    c.opt.width = w;
    c.opt.height = h;
    return true;
}

}  // namespace

// The checks run before the data folder is locked or the game is built, so a usage mistake ends
// with code 2 and leaves both alone. A lock that cannot be had gives 1; otherwise the code is what
// Run returns.
int main(int argc, char** argv) {
    CommandLine c;
    c.opt.assetsDir = ZF_DEFAULT_ASSETS_DIR;
    CLI::App cli{"Zentrafoil, the match-3 puzzle game"};
    AddOptions(cli, c);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a success; any other mistake gets one line and the usage exit code.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return cli.exit(e);
        std::fprintf(stderr, "zentrafoil: %s\nRun with --help for the options.\n", e.what());
        return 2;
    }

    // Copied only when given, so opt.seed otherwise keeps its initial state and a typed 0 still
    // counts as a seed.
    if (*c.seedOpt) c.opt.seed = c.seed;
    if (!ApplyClockOffset(c) || !ApplyServers(c)) return 2;
    // opt.frames has a default, so its value cannot show whether the user typed it; the count of
    // the option can.
    c.opt.framesGiven = c.frames->count() > 0;
    if (!ReadSteps(c) || !ApplyLanguage(c) || !ApplySize(c)) return 2;
    // A file-size limit or a full disk makes a save fail, which the game handles; the signal would
    // end the game instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Must come before the lock, which asks for persistentDataPath() and would otherwise take the
    // default folder.
    if (!c.opt.dataDir.empty()) engine::Application::SetPersistentDataPath(c.opt.dataDir);
    std::string lockError;
    // Declared before game, so at the end of main the game is destroyed first, while this lock
    // object still exists.
    const auto lock = engine::DataFolderLock::Acquire(engine::Application::persistentDataPath(), lockError);
    if (!lock) {
        std::fprintf(stderr, "zentrafoil: %s\n", lockError.c_str());
        return 1;
    }
    // The options are moved out here; c.opt must not be read after this line.
    app::App game(std::move(c.opt));
    return game.Run();
}
