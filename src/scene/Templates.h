#pragma once
// The object templates of the board: builder functions registered by name in the template
// store. Each subsystem adds its own templates with one Add...Templates call in BuildGame.
#include <functional>
#include <string>
#include <vector>

#include "board/ContentAssistant.h"
#include "scene/TemplateLooks.h"

namespace Korvane {
class IChipLogic;
}

namespace Korvane::scene {

using TemplateList = std::vector<ContentAssistant::ContentAssistantItem>;

void AddTemplate(TemplateList& list, std::string name, ContentAssistant::Builder build,
                 std::string category = "");

// A plain object with the template's sprite and scale.
engine::GameObject* MakeDecoration(const std::string& name, const TemplateLook& look, int colorId = -1);

// A piece: the Chip first, then the kind component addLogic puts on, then the piece starts.
engine::GameObject* MakePiece(const std::string& name, const TemplateLook& look, int id,
                              const std::function<void(engine::GameObject*)>& addLogic);

// "SlotEmpty0", "SlotEmpty1", "Warp", "SugarDrop", "Wall", "ScoreBubble".
void AddBoardTemplates(TemplateList& list, const TemplateLooks& looks);
// "SimpleChip<Colour>", "BunnyChip<Colour>", "Sugar", "Stone". The special kinds come with
// AddSpecialTemplates.
void AddPieceTemplates(TemplateList& list, const TemplateLooks& looks);

}  // namespace Korvane::scene
