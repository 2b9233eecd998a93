#pragma once
// Builds the interface from data/scene/pages.json: a root object "UI" carrying the UIAssistant,
// one switched-off child per panel (with its clip player and clips) and the page list.
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane::scene {

// A damaged entry is logged and skipped; a document that is not an object gives an interface
// without pages (every page switch then does nothing).
engine::GameObject* BuildPages(const nlohmann::json& doc, engine::Transform* parent = nullptr);
// The same from a file; a missing or unreadable file is logged and builds the empty interface.
engine::GameObject* BuildPagesFromFile(const std::string& path, engine::Transform* parent = nullptr);
// data/scene/pages.json under the data folder.
std::string DefaultPagesPath();

}  // namespace Korvane::scene
