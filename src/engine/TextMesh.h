#pragma once
// Text drawn in the world at its object's transform (score pop-ups and the like).
#include <string>

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/TextAnchor.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Renderer {
  public:
    std::string text;
    std::string font;           // empty: the back end's default font
    int fontSize = 0;           // 0: the font's own size
    float characterSize = 1.f;  // world units per font pixel, times the transform's scale
    float lineSpacing = 1.f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    Color color = Color::white();
    bool richText = true;
};

}  // namespace engine
