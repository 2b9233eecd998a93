#pragma once
// The stars a level has earned before, as the level map shows them: the first that many objects
// of Stars are shown.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Korvane {

class ScoreStarFromMemory : public engine::Component {
  public:
    // The stored stars of a level; set by the player's profile. Without it every level has none.
    static std::function<int(int level)> getStars;

    std::vector<engine::Ref<engine::GameObject>> Stars;
    int level = 0;

    ScoreStarFromMemory();
    void OnEnable() override;

    int HowManyStars() const { return HowManyStars(level); }
    static int HowManyStars(int level);
    void Refresh();
};

}  // namespace Korvane
