/*
 * Reads a level file, lets the reader parse it and returns one level, or an exit code with a
 * one-line error. Failures are sorted from the outside in: the path, the text as a whole, then the
 * level asked for. The reader's problem list is used twice, first to explain why nothing could be
 * chosen and at the end to warn about the chosen level.
 */
#include "tools/sim/LevelSource.h"

#include <fmt/format.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "board/EpisodeText.h"
#include "board/LevelReader.h"
#include "engine/FileRead.h"
#include "engine/Log.h"
#include "tools/sim/Commands.h"

namespace sim {

namespace {

// True for text made only of base64 characters and whitespace, with at least one of the former. A
// JSON level fails at its first brace. It only selects the error message once the reader has
// rejected the text.
bool LooksPacked(const std::string& text) {
    size_t letters = 0;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '+' || c == '/' || c == '=')
            ++letters;
        else if (!std::isspace(c))
            return false;
    }
    return letters > 0;
}

LevelChoice Fail(int code, std::string error) {
    LevelChoice c;
    c.exitCode = code;
    c.error = std::move(error);
    return c;
}

}  // namespace

LevelChoice ChooseLevel(const std::string& path, std::optional<int> level) {
    std::error_code ec;
    // The error_code form does not throw; a path that does not exist gives false here and is
    // reported by the read below.
    if (std::filesystem::is_directory(path, ec))
        return Fail(exit_code::unreadable, fmt::format("{}: cannot be read (is a directory)", path));
    std::string error;
    const auto file = engine::ReadFileCapped(path, engine::kMaxLevelFileBytes, error);
    if (!file) return Fail(exit_code::unreadable, fmt::format("{}: cannot be read ({})", path, error));
    const std::string& text = *file;

    std::vector<Korvane::LevelProblem> problems;
    const engine::LogLevel previous = engine::Log::GetLevel();
    engine::Log::SetLevel(engine::LogLevel::Error);  // the problems are reported below, once
    const auto levels = Korvane::LevelReader::ParseEpisodeText(Korvane::EpisodeText::Plain(text), problems);
    engine::Log::SetLevel(previous);

    for (const auto& p : problems) {
        // A skipped problem without a place concerns the whole text, so no level can be picked.
        if (p.where.empty() && p.skipped) {
            if (LooksPacked(text))
                return Fail(exit_code::unreadable,
                            fmt::format("{}: is a packed episode that does not unpack (damaged)", path));
            return Fail(exit_code::unreadable, fmt::format("{}: {}", path, p.message));
        }
    }

    std::shared_ptr<Korvane::LevelProfile> chosen;
    if (!level) {
        if (levels.empty()) {
            // Every level was damaged: name the first problem.
            for (const auto& p : problems)
                if (p.skipped) return Fail(exit_code::unreadable, fmt::format("{}: {}", path, p.Text()));
            return Fail(exit_code::unreadable, fmt::format("{}: holds no level", path));
        }
        chosen = levels.front();
    } else {
        // When a number occurs more than once, the first entry is taken.
        for (const auto& l : levels)
            if (l->level == *level) {
                chosen = l;
                break;
            }
        if (!chosen) {
            const std::string where = fmt::format("level {}", *level);
            // Separates damaged from absent: if level 7 was skipped by the reader the code is
            // unreadable (3), if no problem names it the code is usage (2).
            for (const auto& p : problems)
                if (p.skipped && p.where == where)
                    return Fail(exit_code::unreadable, fmt::format("{}: {}", path, p.Text()));
            return Fail(exit_code::usage, fmt::format("{}: there is no level {} in the file", path, *level));
        }
    }
    // The game plays what the reader kept; say what it fell back on.
    const std::string where = fmt::format("level {}", chosen->level);
    for (const auto& p : problems)
        if (p.where == where) engine::Log::Warning("{}: {}", path, p.Text());

    LevelChoice c;
    c.profile = chosen;
    return c;
}

}  // namespace sim
