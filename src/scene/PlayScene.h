#pragma once
// What a level needs around the board: the touch input, the board camera and the phrases, and
// the templates they use (the cursor, the floating score, pressable cells). Settings come from
// data/scene/play.json.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "scene/Templates.h"

namespace engine {
class GameObject;
}

namespace Korvane::scene {

struct PlaySettings {
    // Object layers of pressable cells and of the cells a tutorial highlights.
    int slotLayer = 8;
    int tutorialLayer = 9;
    std::string background = "#1e1640";
    float orthographicSize = 6.f;
    int baseFieldWidth = 9;
    int baseFieldHeight = 9;
    std::string cursorSprite = "cursor";
    float cursorScale = 0.4375f;
    int bubbleFontSize = 44;
    float bubbleCharacterSize = 0.011f;
    float bubbleRise = 0.75f;
    float bubbleLength = 0.9f;

    // Values that are missing or of the wrong kind keep their defaults (logged).
    static PlaySettings FromJson(const nlohmann::json& doc);
    static PlaySettings FromFile(const std::string& path);
};

// Names the "Slot" and "Tutorial" object layers (when not named yet) and adds the cursor and the
// floating score templates; the board cells get a collider on the "Slot" layer. Call after the
// board's templates, before the store is initialised.
void AddPlayTemplates(TemplateList& list, const PlaySettings& settings);

// The "Main Camera" with its GameCamera, the ControlAssistant looking through it, and the
// LocalizationAssistant, under root.
void AddPlayAssistants(engine::GameObject* root, const PlaySettings& settings);

}  // namespace Korvane::scene
