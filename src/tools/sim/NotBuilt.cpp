// Commands whose simulation is not written yet: they accept their command line and say so.
#include <iostream>
#include <string>
#include <vector>

#include "tools/sim/Commands.h"

namespace sim {

namespace {
void AddPending(CLI::App& app, Runner& runner, const std::string& name, const std::string& description) {
    CLI::App* cmd = app.add_subcommand(name, description + " (not built yet)");
    cmd->allow_extras();
    cmd->callback([&runner, name] {
        runner = [name] {
            std::cerr << "zentrafoil-sim " << name << ": not built yet\n";
            return exit_code::usage;
        };
    });
}
}  // namespace

void AddRunCommand(CLI::App& app, Runner& runner) {
    AddPending(app, runner, "run", "play scripted steps on a level, print state dumps");
}

void AddPlayCommand(CLI::App& app, Runner& runner) {
    AddPending(app, runner, "play", "let the bot play a level many times, print statistics");
}

}  // namespace sim
