#pragma once
// Templates of the small effects ("CrackingOY", "CrackingRGBV", "Cracking", "fx_flash_04_gold",
// "PuzzleEffect", "CoinBubble", "BoosterBubble", "FieldBombs", "Cloud") read from
// data/scene/effects.json, and the interface anchors coins and booster icons fly to.
#include <string>

#include "scene/Templates.h"

namespace engine {
class GameObject;
}

namespace Korvane::scene {

// Registers the templates (replacing earlier ones of those names) and, when root is given, adds
// a "UIEffects" object with its coin and booster targets under it. A missing or damaged file is
// logged; the effects then keep their timings but show plain.
void AddEffectTemplates(TemplateList& list, const std::string& sceneDir, engine::GameObject* root = nullptr);

}  // namespace Korvane::scene
