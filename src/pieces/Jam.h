#pragma once
// The jam layer of a cell. Pieces destroyed while they carry a jam kind paint their cell; jam is
// never hit away, it only changes kind.
#include <string>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"

namespace Korvane {

class Slot;

class Jam : public engine::Component {
  public:
    engine::Ref<Slot> slot;
    // The jam's kind, also its template name ("Jam A", "Jam B").
    std::string type;
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::SpriteRenderer> meshrend;
    std::string crush_effect;

    Jam();

    // Paints the cell with jamType: nothing on a missing cell, under a block jam cannot cover, or
    // with an empty kind; the other kind is replaced. A kind without a template is skipped with
    // one log line per kind.
    static void JamIt(Slot* slot, const std::string& jamType);
    // The kind of the cell's jam, or empty when the cell or its jam is absent.
    static std::string GetType(Slot* slot);
    // Makes the jam object of that kind on the cell and makes it the cell's jam.
    static Jam* AddNew(Slot* slot, const std::string& type);

    void Start() override;
    // Switches the skin and puts the skeleton back to its set-up pose.
    void SetSkin(const std::string& skin);
    void SetSortingLayer(const std::string& layer, int order);
};

}  // namespace Korvane
