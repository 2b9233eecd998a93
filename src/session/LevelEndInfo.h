#pragma once
// The numbers of a level's result page: the level, the score of this play and the level's best
// score as the profile keeps it. Read whenever the page opens, so they show the recorded result.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class LevelEndInfo : public engine::Component {
  public:
    engine::Ref<engine::Text> txtLevel;
    engine::Ref<engine::Text> txtScore;
    engine::Ref<engine::Text> txtBest;
    // Phrase keys; "{0}" takes the number.
    std::string levelKey = "levelN";
    std::string scoreKey = "score_n";
    std::string bestKey = "best_score";
    // Instead of the best score while the level has never been won.
    std::string noBestKey = "not_won_yet";

    void OnEnable() override;
    void Refresh();
};

}  // namespace Korvane
