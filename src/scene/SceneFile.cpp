/*
 * Passes path, log subject and fallback text unchanged to the engine's JSON object reader and
 * returns its optional result.
 */
#include "scene/SceneFile.h"

#include <nlohmann/json.hpp>

#include "engine/Json.h"

namespace Korvane::scene {

std::optional<nlohmann::json> ReadSceneObject(const std::string& path, std::string_view who,
                                              std::string_view fallback) {
    return engine::ReadJsonObject(path, who, fallback);
}

}  // namespace Korvane::scene
