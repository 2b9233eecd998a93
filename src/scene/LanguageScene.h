#pragma once
// The language of the texts: the localization assistant with the languages and fonts of
// data/scene/localization.json, made before any page reads a phrase; and the language controls
// of the settings pages.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane::scene {

void AddLocalization(engine::GameObject* root, const std::string& sceneDir);

// The language controls a settings page's data names under root:
//   "languageToggle": "Row/Choices"  (children named after languages, each with a "checked" child)
//   "languageDropdown": {"menu": "Menu", "caption": "Menu/Caption", "list": "Menu/List"}
// A path that finds nothing is logged and its control left out.
void AddLanguageControls(engine::GameObject* root, const nlohmann::json& spec, const std::string& page);

}  // namespace Korvane::scene
