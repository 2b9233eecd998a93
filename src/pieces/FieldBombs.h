#pragma once
// The field bomb, dropped when the bomb gauge is full: it picks the colour of a random simple
// piece and strikes every piece of that colour on the board, specials included.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace Korvane {

class Chip;

class FieldBombs : public engine::Component {
  public:
    // Where the bomb gauge stands; the bomb starts there (where it was made while none is set).
    static engine::Ref<engine::Transform> gauge;

    static constexpr float strikeStep = 0.02f;
    static constexpr float pause = 0.1f;
    static constexpr float strikeScore = 0.3f;

    // The colour id of a uniformly random simple piece on the board; -1 when there is none.
    static int ChooseColor();

    // The colour it strikes, once chosen on its first frame (-1 before, or when there is none).
    int chosenId = -1;

    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine Drop();
    bool holdsAntifreeze = false;
};

}  // namespace Korvane
