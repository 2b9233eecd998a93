// validate FILE...: reads each file as a level or an episode and lists its problems.
#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "board/EpisodeText.h"
#include "board/LevelReader.h"
#include "engine/Log.h"
#include "tools/sim/TextFile.h"
#include "tools/sim/Commands.h"
#include "tools/sim/LevelChecks.h"

namespace sim {

namespace {

struct ValidateOptions {
    std::vector<std::string> files;
    bool verbose = false;
};

// Packed episodes are Base64 text; one that does not unpack is told apart from plain JSON.
bool LooksPacked(const std::string& text) {
    // Counts Base64 characters so that empty or all-blank text is not taken for packed. "SGVs
    // bG8=" passes, while [{"level":1}] is turned down at its first bracket. The loop variable is
    // unsigned because isalnum and isspace are undefined for negative char values.
    size_t letters = 0;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '+' || c == '/' || c == '=')
            ++letters;
        else if (!std::isspace(c))
            return false;
    }
    return letters > 0;
}

std::string Count(size_t n, const char* one, const char* many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

// Goes through all the files even when some fail, then prints one summary line. An unreadable file
// outranks problems in the exit code.
int RunValidate(const ValidateOptions& options) {
    // Problems are printed as lines of their own; the reader's log lines only with --verbose.
    const engine::LogLevel previous = engine::Log::GetLevel();
    engine::Log::SetLevel(options.verbose ? engine::LogLevel::Info : engine::LogLevel::Error);

    size_t levelsRead = 0, problemCount = 0, unreadable = 0;
    for (const auto& path : options.files) {
        std::string error;
        const auto text = ReadTextFile(path, error);
        if (!text) {
            std::cerr << fmt::format("zentrafoil-sim: {}: cannot be read ({})\n", path, error);
            ++unreadable;
            continue;
        }
        std::vector<Korvane::LevelProblem> problems;
        const auto levels = Korvane::LevelReader::ParseEpisodeText(Korvane::EpisodeText::Plain(*text), problems);
        bool anySkipped = false;
        for (const auto& p : problems) anySkipped |= p.skipped;
        // A lone skipped problem with no place given concerns the text as a whole. Only then, and
        // only if the text looks like Base64, is the reader's message replaced by one about
        // packing.
        if (problems.size() == 1 && problems[0].where.empty() && anySkipped && LooksPacked(*text))
            problems[0].message = "is a packed episode that does not unpack (damaged)";
        // Needs the final anySkipped, as it is told whether the reader left anything out. It runs
        // before the printing and counting so that problems it adds are included.
        CheckLevels(levels, !anySkipped, problems);

        for (const auto& p : problems) std::cout << path << ": " << p.Text() << '\n';
        levelsRead += levels.size();
        problemCount += problems.size();
    }

    // Two files with five levels and no problems give "2 files checked, 5 levels read, no
    // problems". The file count includes those that could not be read, which are also named
    // separately at the end.
    std::cout << fmt::format("{} checked, {} read, {}", Count(options.files.size(), "file", "files"),
                             Count(levelsRead, "level", "levels"),
                             problemCount ? Count(problemCount, "problem", "problems") : "no problems");
    if (unreadable) std::cout << fmt::format(", {} could not be read", Count(unreadable, "file", "files"));
    std::cout << '\n';

    // Puts back the global log level that was changed for the reading.
    engine::Log::SetLevel(previous);
    if (unreadable) return exit_code::unreadable;
    return problemCount ? exit_code::problems : exit_code::ok;
}

}  // namespace

void AddValidateCommand(CLI::App& app, Runner& runner) {
    auto options = std::make_shared<ValidateOptions>();
    CLI::App* cmd = app.add_subcommand("validate", "check level and episode texts");
    cmd->add_option("FILE", options->files,
                    "level object or episode (JSON list of levels, or {\"levels\": [...]})")
        ->required();
    cmd->add_flag("-v,--verbose", options->verbose, "also show the reader's log lines");
    // Parsing only stores the job; the captured shared_ptr keeps the options alive until it runs.
    cmd->callback([&runner, options] { runner = [options] { return RunValidate(*options); }; });
}

}  // namespace sim
