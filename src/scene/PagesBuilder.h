#pragma once
// Builds the interface from data/scene/pages.json: a root object "UI" carrying the UIAssistant,
// one switched-off child per panel (with its clip player and clips) and the page list.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class Button;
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

// The pieces other page files reuse; `who` names the data in log lines.
// Clip names with their lengths in seconds; bad entries are dropped with a log line.
std::map<std::string, float> ReadClips(const nlohmann::json& doc, const char* who = "pages");
// One switched-off child of root with its clip player and its show and hide clips; null (logged)
// for an entry without a name.
engine::GameObject* AddPanel(const nlohmann::json& entry, engine::GameObject* root,
                             const std::map<std::string, float>& clips, const char* who = "pages");

// A clickable element: its picture catches the pointer and the click sounds. Null for null; an
// element that already has a button keeps it.
engine::Button* MakeButton(engine::GameObject* go);

}  // namespace Korvane::scene
