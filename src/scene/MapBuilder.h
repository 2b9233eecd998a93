#pragma once
// Builds the title, loading and level-map pages from data/scene/map.json: their pictures and
// texts as trees of interface objects, the map's scrolling list with its row templates (a row
// of level buttons on a winding path, the promotion row) and the play button.
//
// A node of a tree:
//   {"name": "Logo", "anchor": [minX, minY, maxX, maxY], "pivot": [x, y], "pos": [x, y],
//    "size": [w, h], "offsets": [left, bottom, right, top], "scale": s, "active": true,
//    "image": {"sprite": "panel", "type": "Sliced", "color": "#RRGGBBAA", "raycast": false},
//    "text": {"text": "...", "size": 40, "color": "#fff", "align": "MiddleCenter", "bold": true},
//    "button": "start", "children": [...]}
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// Dresses the panels under uiRoot (the object carrying the UIAssistant) and adds the canvas when
// it has none. Damaged entries are logged and skipped; a document that is not an object leaves
// the pages bare.
void BuildMap(const nlohmann::json& doc, engine::GameObject* uiRoot);
// The same from a file (a missing or unreadable file is logged and changes nothing). Without a
// root, the UIAssistant's object is dressed.
void BuildMapFromFile(const std::string& path, engine::GameObject* uiRoot = nullptr);

// One node (and its children) under parent.
engine::GameObject* BuildMapNode(const nlohmann::json& node, engine::GameObject* parent);

}  // namespace Korvane::scene
