#pragma once
// The boosters' part of the scene, from data/scene/boosters.json: the logic and effect templates,
// the booster bar and the bomb gauge on the board page, the contents of the booster pages, and the
// start booster buttons of the level start window.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "scene/Templates.h"

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// The logic objects ("BoosterCross" ...), the effect objects ("SUBoosterBombs" ...) and the cell
// highlight ("BoosterTarget").
void AddBoosterTemplates(TemplateList& list, const nlohmann::json& doc);
// The bar, the gauge, the booster pages and the start buttons, under the interface root.
void BuildBoosterPages(const nlohmann::json& doc, engine::GameObject* uiRoot);

// Both from the file; a missing or damaged file is logged and leaves the boosters out.
void AddBoosterTemplatesFromFile(TemplateList& list, const std::string& path);
void BuildBoosterPagesFromFile(const std::string& path, engine::GameObject* uiRoot = nullptr);

}  // namespace Korvane::scene
