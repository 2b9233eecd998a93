#pragma once
// Reading a whole file that came from outside (a level, an episode, scene data) with a cap on its
// size: a file far larger than any sound one is refused before it is read, instead of taking the
// memory and the time of the whole file.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Levels and episodes are tens of kilobytes; the largest downloaded episode is 24 MiB.
inline constexpr size_t kMaxLevelFileBytes = size_t{24} << 20;
// Scene data (pages, catalogue, parameters, languages).
inline constexpr size_t kMaxSceneFileBytes = size_t{16} << 20;

// The bytes of the file, or nothing with the reason in error ("is larger than 24 MiB",
// "is a directory", the system's message).
std::optional<std::string> ReadFileCapped(const std::string& path, size_t maxBytes, std::string& error);

}  // namespace engine
