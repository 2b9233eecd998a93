#pragma once
// The floating number of points given at a piece: tinted with the piece's colour, it rises, fades
// and goes.
#include <array>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {
class Animation;
class TextMesh;
}  // namespace engine

namespace Korvane {

class ScoreBubble : public engine::Component {
  public:
    static const std::array<engine::Color, 6> colors;

    engine::Ref<engine::TextMesh> text;
    engine::Ref<engine::Animation> animationc;
    int colorID = -1;
    int score = 0;

    ScoreBubble();

    // Makes "ScoreBubble" from the template store at the object's position (null when it cannot).
    static ScoreBubble* Bubbling(int score, engine::GameObject* at, int id);
    static ScoreBubble* Bubbling(int score, engine::GameObject* at) { return Bubbling(score, at, -1); }

    // Shows the points, tints them, joins the board folder and plays.
    void Start() override;
    // Goes once its animation has played.
    void Update() override;

  private:
    bool started = false;
};

}  // namespace Korvane
