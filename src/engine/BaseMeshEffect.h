#pragma once
// A change a component makes to how a graphic on the same object is drawn: the colour at each
// corner of the pieces the back end draws it with. The back end asks for the colour at fractions
// of the graphic's rectangle, so an effect never needs to know how the picture is cut up.
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class BaseMeshEffect : public Component {
  public:
    // fraction: (0, 0) is the rectangle's bottom-left corner, (1, 1) its top-right.
    virtual Color ModifyColor(const Color& vertex, Vector2 fraction) const = 0;
};

}  // namespace engine
