#pragma once
// The pointing hand that shows the computer's swap before it is made.
#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "session/Move.h"

namespace Korvane {

class TesloHand : public engine::Component {
  public:
    TesloHand() { name = "TesloHand"; }

    engine::Ref<engine::Animation> hand;

    // The hand from the content store at a world position; null when the store has none.
    static TesloHand* Create(const engine::Vector3& position);
    // Shows the hand on move.from turned towards move.to, asks for the swap half a second later
    // and goes once its animation has played.
    void Play(const Move& move);
    // The hand's turn for the direction from one cell to its neighbour.
    static float RotationFor(const int2& from, const int2& to);

  private:
    engine::Routine PlayRoutine(Move move);
};

}  // namespace Korvane
