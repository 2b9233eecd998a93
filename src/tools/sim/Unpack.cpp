// unpack FILE: prints the JSON text of a packed episode.
#include <fmt/format.h>

#include <iostream>
#include <string>

#include "board/CompressionHelper.h"
#include "engine/Log.h"
#include "tools/sim/Commands.h"
#include "tools/sim/TextFile.h"

namespace sim {

namespace {

int RunUnpack(const std::string& path) {
    // The reason is printed once below; the unpacker's own log lines would only repeat it.
    engine::Log::SetLevel(engine::LogLevel::Error);
    std::string error;
    const auto text = ReadTextFile(path, error);
    if (!text) {
        std::cerr << fmt::format("zentrafoil-sim: {}: cannot be read ({})\n", path, error);
        return exit_code::unreadable;
    }
    const auto plain = Korvane::Compress::CompressionHelper::UnzipString(*text);
    if (!plain) {
        std::cerr << fmt::format("zentrafoil-sim: {}: is not packed text, or its packed text is damaged\n",
                                 path);
        return exit_code::unreadable;
    }
    std::cout << *plain;
    std::cout.flush();
    return exit_code::ok;
}

}  // namespace

void AddUnpackCommand(CLI::App& app, Runner& runner) {
    auto path = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand("unpack", "print the JSON text of a packed episode");
    cmd->add_option("FILE", *path, "packed episode (Base64 text)")->required();
    cmd->callback([&runner, path] { runner = [path] { return RunUnpack(*path); }; });
}

}  // namespace sim
