#pragma once
// The player's own pages, from data/scene/profile_pages.json: the achievements page (a scrolling
// list of achievement rows), the page offered when no life is left, and the map's top bar with the
// lives, the coins and the achievements button with its new-achievement badge. The looks are
// interface nodes as the level pages use them; this builder adds the behaviour by the paths the
// data names.
//
//   {"clips": {"Popup_In": 0.35, ...},
//    "panels": [{"name": "Achievements", "show": "Popup_In", "hide": "Popup_Out"}, ...],
//    "pages": [{"name": "Achievements", "panels": [...], "ignoring_panels": [...]}, ...],
//    "prefabs": {...},
//    "Achievements": {"nodes": [...], "list": "Window/List", "row": "AchievementRow", ...},
//    "NoLives": {"nodes": [...], "lives": "...", "time": "...", "refill": {...}, "wait": "..."},
//    "LevelList": {"nodes": [...], "lives": "...", "coins": "...", "achievements": "...", ...}}
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// The panels and pages with their contents, under uiRoot (the UIAssistant's object). Call it
// before the interface looks are applied, so the panels get their motions with the others.
void BuildProfilePages(const nlohmann::json& doc, engine::GameObject* uiRoot);
// The map's top bar, into the "LevelList" panel. Call it after the map is built, so the bar lies
// over the map.
void BuildMapTopBar(const nlohmann::json& doc, engine::GameObject* uiRoot);

// Only the "panels" and "pages" lists of such a document (other page files share the format).
void AddPanelsAndPages(const nlohmann::json& doc, engine::GameObject* uiRoot);

// The same from the file; a missing or damaged file is logged and builds nothing. Without a root,
// the UIAssistant's object is used.
void BuildProfilePagesFromFile(const std::string& path, engine::GameObject* uiRoot = nullptr);
void BuildMapTopBarFromFile(const std::string& path, engine::GameObject* uiRoot = nullptr);

}  // namespace Korvane::scene
