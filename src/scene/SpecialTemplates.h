#pragma once
// Templates of the special pieces (area, line, cross, colour and ultra colour bombs, ladybirds),
// the effects they show and the lightning, read from data/scene/specials.json; and the mix
// operations those pieces answer.
#include <string>

#include "scene/TemplateLooks.h"
#include "scene/Templates.h"

namespace Korvane::scene {

// Registers "SimpleBomb<Colour>", "HLineBomb<Colour>", "VLineBomb<Colour>", "CrossBomb<Colour>",
// "ColorBomb<Colour>", "UltraColorBomb", "Ladybird<Colour>", the effects "RLineEffect",
// "RRLineMixEffect", "HLineEffect", "VLineEffect", "CrossMixEffect", "RVHLineMixEffect" and
// "Lightning", replacing earlier templates of those names. Pieces the file does not describe
// take their look from `fallback`. A missing or damaged file is logged; effects then stay plain.
void AddSpecialTemplates(TemplateList& list, const TemplateLooks& fallback, const std::string& sceneDir);

// "SimpleMix", "LineMix", "CrossMix", "CrossSimpleMix", "ColorMix", "UltraColorMix",
// "LadybirdsMix" for the session's mix table.
void RegisterSpecialMixes();

}  // namespace Korvane::scene
