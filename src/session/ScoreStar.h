#pragma once
// A star of the win page: fills a moment after the page opens (the second half a second later,
// the third a second later) when the score reaches its threshold.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "session/ScoreBar.h"

namespace engine {
class Animation;
class Image;
}  // namespace engine

namespace Korvane {

class ScoreStar : public engine::Component {
  public:
    // The stored best score of a level; set by the player's profile. Without it the best is 0.
    static std::function<int(int level)> getBestScore;

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Animation> anim;
    float lastUpdate = 0.f;
    bool filled = false;
    StarType starType = StarType::First;
    // Judge the session's score rather than the stored best.
    bool fromCurrentScore = true;
    engine::Ref<engine::GameObject> particle;

    ScoreStar();
    void OnEnable() override;
    void Update() override;

    int Threshold() const;
    int JudgedScore() const;
};

}  // namespace Korvane
