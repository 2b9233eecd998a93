// run LEVEL [options] [--do STEP]... [--script FILE]...: scripted steps, JSON Lines dumps.
#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "script/StepPlayer.h"
#include "script/Steps.h"
#include "tools/sim/Commands.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/Simulation.h"

namespace sim {

namespace {

// Lives behind a shared_ptr because CLI11 writes into these fields during parsing, after
// AddRunCommand has returned.
struct RunOptions {
    CommonOptions common;
    std::vector<std::string> doSteps;
    std::vector<std::string> scripts;
    bool noFinalDump = false;
    double maxSeconds = 1800.0;
    // --do and --script as they came on the command line: true for a --do.
    std::vector<bool> order;
};

int Usage(const std::string& message) {
    std::cerr << "zentrafoil-sim run: " << message << '\n';
    return exit_code::usage;
}

// The steps in command-line order, --do and --script interleaved as given.
int CollectSteps(const RunOptions& o, std::vector<Step>& steps) {
    // Problems are gathered rather than returned at the first one, so a single run reports every
    // bad step and script line together.
    std::vector<std::string> problems;
    // Each kind has its own cursor, and order says which one advances. With --do A --script F --do
    // B, order is {true, false, true}, which reads doSteps[0], scripts[0], doSteps[1]. The lengths
    // must agree, as nothing here checks the indices.
    size_t nextDo = 0, nextScript = 0;
    for (bool isDo : o.order) {
        if (isDo) {
            const size_t index = nextDo++;
            std::string error;
            auto step = ParseStep(o.doSteps[index], error);
            if (!step) {
                // A huge step is not echoed whole; the reason names its bad word.
                const std::string& text = o.doSteps[index];
                problems.push_back(fmt::format("--do \"{}\": {}",
                                               text.size() <= 60 ? text : text.substr(0, 60) + "...", error));
                continue;
            }
            // Counts --do options only, from 1: in the example above, B is "--do 2" even though a
            // script came between.
            step->origin = fmt::format("--do {}", index + 1);
            steps.push_back(std::move(*step));
        } else {
            ReadScript(o.scripts[nextScript++], steps, problems);
        }
    }
    for (const auto& p : problems) std::cerr << "zentrafoil-sim run: " << p << '\n';
    if (!problems.empty()) return exit_code::usage;
    return exit_code::ok;
}

int RunSteps(const RunOptions& o) {
    engine::Log::SetLevel(o.common.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    std::vector<Step> steps;
    // Steps are parsed before the setup is prepared, so a typo in one ends the run before a level
    // is read or a folder made.
    if (const int code = CollectSteps(o, steps)) return code;

    GameSetup setup;
    if (const int code = PrepareSetup("run", o.common, setup)) return code;
    // Declared before lock and game because locals are destroyed in reverse order: the game goes
    // first, then the lock, and the folder is removed last.
    std::unique_ptr<TempFolder> temp;
    if (o.common.dataDir.empty()) {
        temp = std::make_unique<TempFolder>();
        if (!temp->ok()) return Usage("no temporary data folder could be made; give --data-dir");
        setup.dataDir = temp->path();
    } else {
        setup.dataDir = o.common.dataDir;
    }
    // A game (or another run) on the same folder would lose this run's saves or its own.
    std::string lockError;
    const auto lock = engine::DataFolderLock::Acquire(setup.dataDir, lockError);
    if (!lock) {
        std::cerr << "zentrafoil-sim run: " << lockError << '\n';
        return exit_code::failed;
    }

    Simulation game(setup);
    // Not fatal: the steps are still played, the final dump is still printed and the exit code
    // stays ok. The message goes to standard error, apart from the dumps on standard output.
    if (!game.Started()) std::cerr << "zentrafoil-sim run: the level did not reach the board page\n";
    PlaySteps(game, steps, o.maxSeconds, "zentrafoil-sim run", std::cout, std::cerr);
    if (!o.noFinalDump) PrintDump(game.Dump(), std::cout);
    std::cout.flush();
    return exit_code::ok;
}

}  // namespace

void AddRunCommand(CLI::App& app, Runner& runner) {
    auto o = std::make_shared<RunOptions>();
    CLI::App* cmd =
        app.add_subcommand("run", "play scripted steps on a level, print state dumps (JSON Lines)");
    AddCommonOptions(cmd, o->common);
    // expected(1) gives each --do exactly one argument, so a step with spaces must be quoted, as
    // in --do "wait 2". Without it a vector option would also swallow the arguments after it,
    // LEVEL included. take_all keeps every occurrence.
    CLI::Option* doOpt = cmd->add_option("--do", o->doSteps,
                                         "a step: frames N | wait T | settle [T] | swap X Y SIDE | drag X Y "
                                         "SIDE [PIXELS] | tap X Y | booster ID | confirm | "
                                         "autoplay [N] | dump (repeatable, in order)")
                             ->expected(1)
                             ->take_all();
    CLI::Option* scriptOpt =
        cmd->add_option("--script", o->scripts, "a file of steps, one a line, '#' starts a comment")
            ->expected(1)
            ->take_all();
    cmd->add_flag("--no-final-dump", o->noFinalDump, "no dump after the last step");
    cmd->add_option("--max-seconds", o->maxSeconds, "game seconds an autoplay step may take (default 1800)")
        ->check(CLI::PositiveNumber);
    cmd->callback([&runner, o, cmd, doOpt, scriptOpt] {
        o->order.clear();
        // parse_order names an option once per occurrence, which is what lets order match doSteps
        // and scripts entry by entry; other options are passed over.
        for (const CLI::Option* opt : cmd->parse_order()) {
            if (opt == doOpt) o->order.push_back(true);
            if (opt == scriptOpt) o->order.push_back(false);
        }
        // Parsing only stores the work to do. The lambda holds its own share of o, so the options
        // live as long as the runner does.
        runner = [o] { return RunSteps(*o); };
    });
}

}  // namespace sim
