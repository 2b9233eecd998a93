#pragma once
// How an obstacle's animations look on screen. The skeletal stand-in only keeps time; this
// component reads what it plays and moves, turns, scales and fades the obstacle's picture to
// match, so the window shows the same clips the game logic waits for.
#include <map>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"

namespace Korvane {

class ObstacleMotion : public engine::Component {
  public:
    enum class Kind {
        None,
        Idle,     // a slow breath, for looping rest clips
        Pop,      // swells and fades away (removal)
        Shake,    // a short wobble (a hit that leaves it standing)
        Grow,     // grows in from small with a little overshoot (appearing)
        Flare,    // a bright swell (catching fire)
        Flicker,  // a quick unsteady pulse (a burning flame)
        Squash,   // squashes down and springs back (landing a punch)
        Break,    // shakes, then bursts apart and fades (a crate losing a level)
        Open,     // lifts and tips open, then settles
    };

    // The picture's offsets from its resting pose.
    struct Pose {
        float sx = 1.f, sy = 1.f;
        float dx = 0.f, dy = 0.f;  // in units of the picture's own scale
        float rotation = 0.f;      // degrees
        float alpha = 1.f;
    };

    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::Transform> picture;
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
    // Animation name -> how it looks; unnamed animations leave the picture at rest.
    std::map<std::string, Kind> motions;
    // The picture rests on the centre of the cell the obstacle's object hangs under, wherever on
    // the cell the object itself was put.
    bool centred = false;

    ObstacleMotion();

    // Takes the picture's current placement as its resting pose (on its first frame unless
    // called before).
    void Capture();
    void Start() override;
    void LateUpdate() override;

    // The pose of a motion at progress u (0..1 through the clip).
    static Pose PoseOf(Kind kind, float u);
    // "pop", "shake", ...; None for an unknown name.
    static Kind KindFromName(const std::string& name);

  private:
    engine::Vector3 restScale{1.f};
    engine::Vector3 restPosition{0.f};
    std::vector<float> restAlpha;
    bool captured = false;
};

}  // namespace Korvane
