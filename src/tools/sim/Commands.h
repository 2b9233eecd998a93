#pragma once
// The simulator's commands. Each command lives in its own file and adds itself to the program
// with an Add...Command function; main() only parses and runs what was chosen.
#include <CLI/CLI.hpp>
#include <functional>

namespace sim {

namespace exit_code {
constexpr int ok = 0;
constexpr int problems = 1;    // validation found problems
constexpr int usage = 2;       // bad command line
constexpr int unreadable = 3;  // a level that cannot be read
constexpr int failed = 4;      // the simulation itself failed (a worker process died)
}  // namespace exit_code

// Set by the chosen subcommand; returns the program's exit code.
using Runner = std::function<int()>;

void AddValidateCommand(CLI::App& app, Runner& runner);
void AddRunCommand(CLI::App& app, Runner& runner);
void AddPlayCommand(CLI::App& app, Runner& runner);
void AddPackCommand(CLI::App& app, Runner& runner);
void AddUnpackCommand(CLI::App& app, Runner& runner);

}  // namespace sim
