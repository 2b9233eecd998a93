#pragma once
// Reading a whole file for the level tools.
#include <optional>
#include <string>

namespace sim {

// The file's bytes, or nothing with the reason in error ("is a directory", "No such file ...").
std::optional<std::string> ReadTextFile(const std::string& path, std::string& error);

}  // namespace sim
