#pragma once
// The jam layer of a cell. The board paints cells through JamIt and reads their kind with GetType.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace Korvane {

class Slot;

class Jam : public engine::Component {
  public:
    engine::Ref<Slot> slot;
    // The jam's kind, also its template name ("Jam A", "Jam B").
    std::string type;

    // Paints the cell with jamType. Until the layer kinds exist, a kind without a template is
    // skipped with one log line per kind.
    static void JamIt(Slot* slot, const std::string& jamType);
    // The kind of the cell's jam, or empty when the cell or its jam is absent.
    static std::string GetType(Slot* slot);

    virtual void SetSkin(const std::string& skin) {}
    virtual void SetSortingLayer(const std::string& layer, int order) {}
};

}  // namespace Korvane
