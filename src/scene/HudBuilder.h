#pragma once
// Builds the looks of the interface from data/scene/hud.json: the canvas on the interface root,
// the picture behind the board, the panels' show and hide motions, and the contents of the
// panels of a level (board display, goal, settings, pause, offers, result pages) as trees of
// interface objects with their components and button actions.
//
// A node of the tree:
//   {"name": "Moves", "anchor": [minX, minY, maxX, maxY], "pivot": [x, y], "pos": [x, y],
//    "size": [w, h], "offsets": [left, bottom, right, top], "scale": s, "rotation": deg,
//    "active": true,
//    "image": {"sprite": "panel", "type": "Sliced", "color": "#RRGGBBAA", "raycast": false},
//    "text": {"key": "moves" | "text": "...", "size": 40, "color": "#fff", "align": "MiddleCenter",
//             "bold": true, "masks": {"n": "CurrentMoves"}, "update": 0.1},
//    "button": "retry", "toggle": "music", "slider": "Fill", "blocker": true, "alpha": 1,
//    "components": [{"type": "TargetMission", "target": "Color", "id": 0}, ...],
//    "children": [...]}
// or {"prefab": "TargetItem", "params": {"icon": "chip_red"}, ...overrides}.
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// What the buttons of the pages do, by the names the data uses.
using HudActions = std::map<std::string, std::function<void()>>;
HudActions DefaultHudActions();

// Dresses the interface under uiRoot (the object carrying the UIAssistant). Damaged entries are
// logged and skipped; a document that is not an object leaves the interface bare.
void BuildHud(const nlohmann::json& doc, engine::GameObject* uiRoot);
// The same from a file (a missing or unreadable file is logged and changes nothing). Without a
// root, the UIAssistant's object is dressed.
void BuildHudFromFile(const std::string& path, engine::GameObject* uiRoot = nullptr);

// One node (and its children) under parent, for tests and tools.
engine::GameObject* BuildHudNode(const nlohmann::json& node, engine::GameObject* parent,
                                 const nlohmann::json& prefabs);
// The same without prefabs.
engine::GameObject* BuildHudNode(const nlohmann::json& node, engine::GameObject* parent);

}  // namespace Korvane::scene
