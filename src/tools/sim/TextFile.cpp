/*
 * Reads a file whole through the engine's capped reader, using the size limit for level files.
 */
#include "tools/sim/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/FileRead.h"

namespace sim {

std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
    return engine::ReadFileCapped(path, engine::kMaxLevelFileBytes, error);
}

}  // namespace sim
