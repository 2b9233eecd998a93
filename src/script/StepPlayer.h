#pragma once
// Plays parsed steps on a driver in order, printing the dumps as JSON Lines on out and one line
// on err for each step that could not do what it says.
#include <ostream>
#include <string>
#include <vector>

#include "script/Driver.h"
#include "script/Steps.h"

namespace sim {

// program prefixes the messages ("zentrafoil-sim run"); an autoplay step may take maxSeconds of
// game time. Stops early when the driver halts.
void PlaySteps(Driver& game, const std::vector<Step>& steps, double maxSeconds, const std::string& program,
               std::ostream& out, std::ostream& err);

// One dump as one line; invalid UTF-8 in names is replaced rather than aborting the run.
void PrintDump(const nlohmann::ordered_json& dump, std::ostream& out);

}  // namespace sim
