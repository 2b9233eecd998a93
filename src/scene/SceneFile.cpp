#include "scene/SceneFile.h"

#include "engine/FileRead.h"
#include "engine/Log.h"

namespace Korvane::scene {

std::optional<nlohmann::json> ReadSceneObject(const std::string& path, std::string_view who,
                                              std::string_view fallback) {
    std::string error;
    const auto text = engine::ReadFileCapped(path, engine::kMaxSceneFileBytes, error);
    if (!text) {
        engine::Log::Warning("{}: cannot open {} ({}); {}", who, path, error, fallback);
        return std::nullopt;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Warning("{}: {} is not a JSON object; {}", who, path, fallback);
        return std::nullopt;
    }
    return doc;
}

}  // namespace Korvane::scene
