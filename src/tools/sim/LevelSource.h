#pragma once
// Finding the level to simulate: a file with one level object, or an episode with --level N.
#include <memory>
#include <optional>
#include <string>

#include "board/LevelProfile.h"

namespace sim {

struct LevelChoice {
    std::shared_ptr<Korvane::LevelProfile> profile;  // null on failure
    int exitCode = 0;                                // exit_code::unreadable or usage on failure
    std::string error;                               // one line, naming the file
};

// Reads path and picks level number `level` (default: the first level of the file). A file that
// cannot be read, is no level text, or whose chosen level is damaged gives exit code 3; a --level
// that the file does not hold gives 2. Problems of a level that still plays are logged as warnings.
LevelChoice ChooseLevel(const std::string& path, std::optional<int> level);

}  // namespace sim
