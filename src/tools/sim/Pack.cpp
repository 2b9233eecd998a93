// pack FILE: prints the packed form of a plain episode (or level) text.
#include <fmt/format.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "board/CompressionHelper.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "tools/sim/Commands.h"
#include "tools/sim/TextFile.h"

namespace sim {

namespace {

int RunPack(const std::string& path) {
    // The reason is printed once below; the unpacker's own log lines would only repeat it.
    engine::Log::SetLevel(engine::LogLevel::Error);
    using Korvane::Compress::CompressionHelper;
    std::string error;
    const auto text = ReadTextFile(path, error);
    if (!text) {
        std::cerr << fmt::format("zentrafoil-sim: {}: cannot be read ({})\n", path, error);
        return exit_code::unreadable;
    }
    auto fail = [&path](const std::string& why) {
        std::cerr << fmt::format("zentrafoil-sim: {}: {}\n", path, why);
        return exit_code::unreadable;
    };
    if (text->size() > CompressionHelper::maxUnpackedLength)
        return fail(fmt::format("is larger than a packed episode may be ({} bytes)",
                                CompressionHelper::maxUnpackedLength));
    if (CompressionHelper::UnzipString(*text)) return fail("is packed already");
    // The game reads unpacked texts as ASCII: anything else would come back changed.
    for (size_t i = 0; i < text->size(); ++i)
        if (static_cast<unsigned char>((*text)[i]) > 127)
            return fail(
                fmt::format("holds a byte that is not ASCII at offset {} (write it as \\u escape)", i));
    if (engine::ParseJson(*text).is_discarded()) return fail("is not a JSON text");
    const auto packed = CompressionHelper::ZipString(*text);
    if (!packed) return fail("could not be packed");
    std::cout << *packed << '\n';
    return exit_code::ok;
}

}  // namespace

void AddPackCommand(CLI::App& app, Runner& runner) {
    auto path = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand("pack", "print the packed form of a plain episode text");
    cmd->add_option("FILE", *path, "plain JSON episode or level text")->required();
    cmd->callback([&runner, path] { runner = [path] { return RunPack(*path); }; });
}

}  // namespace sim
