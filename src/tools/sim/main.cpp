// zentrafoil-sim: the headless simulator and level tools.
#include <csignal>
#include <iostream>
#include <string>

#include "services/ContentServerSetting.h"
#include "tools/sim/Commands.h"

int main(int argc, char** argv) {
    // A save that meets a file-size limit fails and is handled; the signal would end the run.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"zentrafoil-sim: the game headless, for checking and balancing levels"};
    app.require_subcommand(1);
    app.failure_message(CLI::FailureMessage::help);
    std::string server;
    app.add_option("--server", server,
                   "base address of the content server for episodes (default: $ZF_CONTENT_URL, else "
                   "http://127.0.0.1:8470/)");
    // The option may also follow the command.
    app.fallthrough();

    sim::Runner runner;
    sim::AddValidateCommand(app, runner);
    sim::AddRunCommand(app, runner);
    sim::AddPlayCommand(app, runner);
    sim::AddPackCommand(app, runner);
    sim::AddUnpackCommand(app, runner);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a success and goes to standard output; everything else is a usage error.
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
        app.exit(e, std::cerr, std::cerr);
        return sim::exit_code::usage;
    }
    if (!Korvane::ContentServerSetting::Apply(server)) {
        std::cerr << "zentrafoil-sim: --server: expected an https:// address (plain http:// only on "
                     "127.0.0.1, localhost or [::1]), got \""
                  << server << "\"\n";
        return sim::exit_code::usage;
    }
    return runner ? runner() : sim::exit_code::usage;
}
