/*
 * Turns the command line shared by the simulation commands into a checked GameSetup.
 * AddCommonOptions binds the options to a CommonOptions, CLI11 fills it while parsing, and
 * PrepareSetup then checks and converts the values, stopping at the first failure. The level is
 * read last, after the option checks. The data folder is left for the caller to put into the
 * setup, and TempFolder supplies one that lasts as long as its object.
 */
#include "tools/sim/SimOptions.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "tools/sim/BoosterOptions.h"
#include "tools/sim/Commands.h"
#include "tools/sim/LevelSource.h"

namespace sim {

// CLI11 keeps references to the fields of o, so o must stay alive and in place until parsing is
// over.
void AddCommonOptions(CLI::App* cmd, CommonOptions& o) {
    cmd->add_option("LEVEL", o.levelFile, "a level object, or an episode (with --level N)")->required();
    cmd->add_option("--level", o.level, "level number within an episode (default: its first level)");
    cmd->add_option("--seed", o.seed, "seed of the random generator (default 1)");
    cmd->add_option("--fps", o.fps, "frame rate of the fixed step (default 60)")->check(CLI::Range(1, 1000));
    cmd->add_option("--param", o.params, "NAME=VALUE: override a ProjectParameters field (repeatable)")
        ->expected(1)
        ->take_all();
    cmd->add_option("--data-dir", o.dataDir, "persistent data folder (default: a fresh temporary one)");
    cmd->add_option("--inventory", o.inventory, "items of the profile as JSON, e.g. {\"coins\":500}");
    AddBoosterOptions(cmd, o);
    cmd->add_option("--bot", o.bot,
                    "best | random | goal: who makes the moves of autoplay and play (goal: the move that "
                    "does most for the level's goals)")
        ->check(CLI::IsMember({"best", "random", "goal"}));
    cmd->add_option("--think", o.think,
                    "game seconds the bot looks at a quiet board before each move on a timed level "
                    "(default 1.5)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_flag("-v,--verbose", o.verbose, "also show the game's informational log lines");
    cmd->add_flag("--lives", o.lives,
                  "a lost or unfinished level costs a life of the profile, and none left refuses the level "
                  "(default: the lives in --data-dir are left alone)");
    cmd->add_flag("--no-tutorial", o.noTutorial, "start the level without its tutorial");
}

namespace {

int Usage(const std::string& command, const std::string& message) {
    std::cerr << fmt::format("zentrafoil-sim {}: {}\n", command, message);
    return exit_code::usage;
}

// Every --param must name a field and fit its type: tried on a parameters object of its own, so
// that a typo stops the command before anything runs.
bool CheckParams(const std::vector<std::pair<std::string, std::string>>& params, std::string& error) {
    if (params.empty()) return true;
    engine::World world;
    auto* p = world.CreateGameObject("ParameterCheck")->AddComponent<Korvane::ProjectParameters>();
    // The log level is global, so it is saved here and put back below; otherwise the caller's
    // --verbose choice would be lost.
    const engine::LogLevel previous = engine::Log::GetLevel();
    engine::Log::SetLevel(engine::LogLevel::Error);
    bool ok = true;
    for (const auto& [name, value] : params) {
        if (!p->SetFromText(name, value)) {
            error =
                fmt::format("--param {}={}: no such parameter, or the value does not fit it", name, value);
            ok = false;
            // Leaves the loop instead of returning, so that the log level is still restored.
            break;
        }
    }
    engine::Log::SetLevel(previous);
    return ok;
}

}  // namespace

// A failure can leave setup partly filled, so the caller must not use it unless the result is ok.
int PrepareSetup(const std::string& command, const CommonOptions& o, GameSetup& setup) {
    // The option is signed so that a negative seed can be refused here; the cast below would turn
    // -1 into 18446744073709551615.
    if (o.seed < 0) return Usage(command, fmt::format("--seed {} is negative", o.seed));
    setup.seed = static_cast<unsigned long long>(o.seed);
    setup.fps = o.fps;
    setup.lives = o.lives;
    // Best is the fallback for any other text, which can only be "best" after parsing, since the
    // IsMember check on --bot refuses unknown names.
    setup.bot = o.bot == "random" ? BotKind::Random : o.bot == "goal" ? BotKind::Goal : BotKind::Best;
    setup.think = o.think;
    for (const auto& p : o.params) {
        // Splits at the first '=', so A=b=c gives the name A and the value b=c, and A= gives an
        // empty value. Text without '=' or with nothing before it is refused.
        const auto eq = p.find('=');
        if (eq == std::string::npos || eq == 0)
            return Usage(command, fmt::format("--param \"{}\" is not NAME=VALUE", p));
        setup.params.emplace_back(p.substr(0, eq), p.substr(eq + 1));
    }
    std::string error;
    if (!CheckParams(setup.params, error)) return Usage(command, error);

    if (const std::string why = ReadBoosterOptions(o, setup); !why.empty()) return Usage(command, why);
    if (!o.dataDir.empty()) {
        std::error_code ec;
        // The error_code overloads keep a bad path from throwing. The result of creating is not
        // looked at, because the test below decides: an existing folder passes, a plain file of
        // that name does not.
        std::filesystem::create_directories(o.dataDir, ec);
        if (!std::filesystem::is_directory(o.dataDir, ec))
            return Usage(command, fmt::format("--data-dir {}: not a folder that can be made", o.dataDir));
    }

    LevelChoice choice = ChooseLevel(o.levelFile, o.level);
    // No profile means failure; the choice then brings its own message and exit code, so Usage is
    // not involved.
    if (!choice.profile) {
        std::cerr << "zentrafoil-sim: " << choice.error << '\n';
        return choice.exitCode;
    }
    setup.profile = choice.profile;
    if (o.noTutorial) setup.profile->tutorial = Korvane::TutorialType::NONE;
    return exit_code::ok;
}

// mkdtemp writes the final name over the six X's, hence the writable buffer. When it fails it
// returns null, folder stays empty and ok() is false.
TempFolder::TempFolder() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string pattern = base + "/zentrafoil-sim-XXXXXX";
    if (char* made = mkdtemp(pattern.data())) folder = made;
}

TempFolder::~TempFolder() {
    // An empty name means no folder was made, so there is nothing to remove.
    if (folder.empty()) return;
    std::error_code ec;
    // A destructor must not throw, so a failed removal is swallowed through ec.
    std::filesystem::remove_all(folder, ec);
}

}  // namespace sim
