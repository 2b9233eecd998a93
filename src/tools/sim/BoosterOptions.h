#pragma once
// The options of run and play that set the profile's items and equip start boosters.
#include <CLI/CLI.hpp>
#include <string>

#include "tools/sim/SimOptions.h"

namespace sim {

void AddBoosterOptions(CLI::App* cmd, CommonOptions& options);
// Checks --inventory and --equip into setup; the reason when one of them is wrong, else empty.
std::string ReadBoosterOptions(const CommonOptions& options, GameSetup& setup);
// Once the scene is built and before the level starts: the profile's items (saved in the data
// folder) and the bag of start boosters.
void ApplyBoosterSetup(const GameSetup& setup);

}  // namespace sim
