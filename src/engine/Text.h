#pragma once
// Interface text in its rectangle. Rich-text tags (<b>, <i>, <color=...>, <size=...>) are
// drawn by the back end when supportRichText is set.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Graphic.h"
#include "engine/TextAnchor.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
  public:
    std::string text;
    std::string font;  // empty: the back end's default font (with its fallbacks)
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1.f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The text without the rich-text tags listed above (the text itself when rich text is off).
    std::string PlainText() const;
    static std::string StripRichText(std::string_view text);

    // Font families the back end tries for a character its default font lacks, before asking the
    // system; set with the language. The version changes with every set, so the back end knows.
    static void SetFallbackFonts(std::vector<std::string> families);
    static const std::vector<std::string>& FallbackFonts();
    static int FallbackFontsVersion();
};

}  // namespace engine
