#pragma once
// Reading one scene data file: an object, or nothing with one log line naming the file and what
// the game falls back to.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Korvane::scene {

// who: the log line's subject ("effects"); fallback: what happens instead ("effects show plain").
std::optional<nlohmann::json> ReadSceneObject(const std::string& path, std::string_view who,
                                              std::string_view fallback);

}  // namespace Korvane::scene
