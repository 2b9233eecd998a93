/*
 * Removes rich-text tags in one pass over the string, and keeps a process-wide list of fallback
 * fonts with a counter that rises on each set. Only tags that TagAt recognises are cut out; other
 * angle brackets stay as text.
 */
#include "engine/Text.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// Whether s at i starts a known tag; its length goes to len.
bool TagAt(std::string_view s, size_t i, size_t& len) {
    if (s[i] != '<') return false;
    const size_t close = s.find('>', i + 1);
    if (close == std::string_view::npos) return false;
    std::string_view body = s.substr(i + 1, close - i - 1);
    const bool closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    // The match is exact, so "<B>" or "<b >" is no tag.
    bool known = body == "b" || body == "i";
    static constexpr std::array<std::string_view, 3> valued = {"color", "size", "material"};
    for (auto n : valued) {
        // An opening tag of this kind needs a value and a closing one has none: "<color=red>" and
        // "</color>" match, "<color>" does not.
        if (closing && body == n) known = true;
        if (!closing && body.size() > n.size() && body.substr(0, n.size()) == n && body[n.size()] == '=')
            known = true;
    }
    // Counts both brackets: 3 for "<b>".
    if (known) len = close - i + 1;
    return known;
}
}  // namespace

std::string Text::StripRichText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t len = 0;
        if (TagAt(s, i, len)) {
            i += len;
            continue;
        }
        // An unknown tag is copied character by character: "a<b>c</b><x>" becomes "ac<x>".
        out.push_back(s[i++]);
    }
    return out;
}

std::string Text::PlainText() const { return supportRichText ? StripRichText(text) : text; }

namespace {
struct Fallbacks {
    std::vector<std::string> families;
    int version = 0;
};
Fallbacks& F() {
    static Fallbacks f;
    return f;
}
}  // namespace

void Text::SetFallbackFonts(std::vector<std::string> families) {
    F().families = std::move(families);
    ++F().version;
}
const std::vector<std::string>& Text::FallbackFonts() { return F().families; }
int Text::FallbackFontsVersion() { return F().version; }

}  // namespace engine
