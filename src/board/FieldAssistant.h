#pragma once
#include <memory>
#include <nlohmann/json.hpp>

#include "board/LevelProfile.h"

namespace Korvane {

class FieldAssistant {
  public:
    // One level object of a level text. A damaged level (numbers that do not parse, "slot",
    // "wallh" or "wallv" not an array of objects) gives null and one log line.
    static std::shared_ptr<LevelProfile> JsonToLevelProfile(const nlohmann::ordered_json& level);
};

}  // namespace Korvane
