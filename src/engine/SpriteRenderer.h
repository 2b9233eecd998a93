#pragma once
// A sprite drawn at its object's transform. The sprite is a name the back end's atlas resolves.
#include <string>

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer : public Renderer {
  public:
    std::string sprite;  // empty: nothing is drawn
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // World size for Sliced and Tiled; Simple draws the sprite at its own size.
    Vector2 size{1.f, 1.f};

    // The clip the object's animation shows on this picture, named by its template, for the
    // renderer to move the picture by: playing until `end` (scaled time) or for good when looping.
    struct Clip {
        std::string name;
        float length = 0.f;
        double end = 0.0;
        bool loop = false;
        bool playing = false;  // false: the name was asked for but the template has no such clip
        bool PlayingAt(double time) const { return playing && !name.empty() && (loop || time < end); }
    };
    Clip clip;
};

}  // namespace engine
