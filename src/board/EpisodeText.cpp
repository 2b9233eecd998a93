/*
 * Turns an episode's text into level profiles. Read unpacks it through Plain, parses the result
 * and hands the object to LevelReader; readable is set only once a level has come out, and each
 * earlier return fills in why.
 */
#include "board/EpisodeText.h"

#include <nlohmann/json.hpp>

#include "board/CompressionHelper.h"
#include "engine/Json.h"

namespace Korvane {

std::string EpisodeText::Plain(std::string_view text, bool* packed) {
    if (packed) *packed = false;
    auto u = Compress::CompressionHelper::UnzipString(text);
    // Packed text that unpacks to nothing counts as not packed, so the input comes back unchanged.
    if (u && !u->empty()) {
        if (packed) *packed = true;
        return std::move(*u);
    }
    return std::string(text);
}

EpisodeContent EpisodeText::Read(std::string_view text) {
    EpisodeContent c;
    const std::string plain = Plain(text, &c.packed);
    const auto doc = engine::ParseOrderedJson(plain);
    if (doc.is_discarded() || !doc.is_object()) {
        c.why =
            c.packed ? "its packed text is not a JSON object" : "it is neither packed text nor a JSON object";
        return c;
    }
    const auto it = doc.find("levels");
    if (it == doc.end() || !it->is_array()) {
        c.why = "it has no \"levels\" list";
        return c;
    }
    c.levels = LevelReader::ReadEpisode(doc, c.problems, &c.version);
    if (c.levels.empty()) {
        c.why = it->empty() ? "its \"levels\" list is empty" : "none of its levels can be read";
        return c;
    }
    c.readable = true;
    return c;
}

}  // namespace Korvane
