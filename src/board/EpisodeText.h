#pragma once
// Reading an episode file as the loader takes it: plain JSON or the packed form, one object whose
// "levels" is a list of level objects. A text that gives no usable level is unreadable, and the
// loader treats the episode as missing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelProfile.h"
#include "board/LevelReader.h"

namespace Korvane {

struct EpisodeContent {
    bool readable = false;
    bool packed = false;                                // the text was in the packed form
    std::optional<int> version;                         // "version", when it is an integer
    std::vector<std::shared_ptr<LevelProfile>> levels;  // in file order; damaged levels left out
    std::vector<LevelProblem> problems;                 // what the reader found
    std::string why;                                    // why it is unreadable (empty when readable)
};

class EpisodeText {
  public:
    // The JSON text of a stored or downloaded episode: the unpacked text when text is valid packed
    // text that unpacks to something, else text as it stands.
    static std::string Plain(std::string_view text, bool* packed = nullptr);

    // Reads an episode text in either form.
    static EpisodeContent Read(std::string_view text);
};

}  // namespace Korvane
