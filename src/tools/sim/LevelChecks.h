#pragma once
// Checks of levels that read fine but would not play as the designer meant (unknown names, goals
// won before the first move or never). Only the validate command runs them; the game plays such
// levels as they are.
#include <memory>
#include <vector>

#include "board/LevelProfile.h"
#include "board/LevelReader.h"

namespace sim {

void CheckLevel(const Korvane::LevelProfile& level, std::vector<Korvane::LevelProblem>& problems);

// Every level, then what concerns the file as a whole: a number used twice and, with reportEmpty,
// a text without any level.
void CheckLevels(const std::vector<std::shared_ptr<Korvane::LevelProfile>>& levels, bool reportEmpty,
                 std::vector<Korvane::LevelProblem>& problems);

}  // namespace sim
