#pragma once
// The tutorials, the duel's bar and the boss figure, from data/scene/tutorials.json:
//
//   {"hand": {"sprite": "hand", "scale": 0.6, "order": 20},           // "TutorialHand"
//    "teslo": {"sprite": "hand_ai", "scale": 0.6, "clip": 0.6},        // "TesloHand"
//    "prefabs": {"TutorialStep": node, ...},                           // interface nodes
//    "step": "TutorialStep",                                           // the prefab of a step
//    "tutorials": {"MATCH_BASIC": [{"cells": [[x, y], ...], "hand": true, "wait": true,
//                                    "key": "phrase key"}, ...], ...},
//    "outer": {"SUBOOSTER_BOMBS": [{"key": "phrase key"}], ...},
//    "duel": node, "boss": node}                                        // into the "Field" panel
//
// A step's node holds "Dim" (the dimming picture), "Area" (hidden once the player acts), and the
// buttons "Next" and "Skip" anywhere below it.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "scene/Templates.h"

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// "TutorialHand" and "TesloHand".
void AddTutorialTemplates(TemplateList& list, const std::string& sceneDir);
// Steps into the "Tutorial" and "Tutorial_Outer" panels, the duel bar and the boss into "Field".
// Damaged entries are logged and skipped; a missing file builds nothing.
void BuildTutorials(const nlohmann::json& doc, engine::GameObject* uiRoot = nullptr);
void BuildTutorialsFromFile(const std::string& path, engine::GameObject* uiRoot = nullptr);

}  // namespace Korvane::scene
