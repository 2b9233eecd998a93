#pragma once
// Reading level texts: one level object, a list of them, or an episode object
// {"version": n, "levels": [...]}. Damaged levels are left out and described, so one bad level
// never costs the rest of an episode.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/LevelProfile.h"

namespace Korvane {

struct LevelProblem {
    std::string where;     // "level 12", "entry 3" (a level without a usable "number"); empty: the whole text
    std::string message;   // "\"teleport\" is not two integers"
    bool skipped = false;  // the level (or, with empty where, the whole text) was left out

    // "level 12: \"teleport\" is not two integers"
    std::string Text() const { return where.empty() ? message : where + ": " + message; }
};

class LevelReader {
  public:
    // Reads one level object. Every problem found is appended to problems; returns null when the
    // level cannot be used (then exactly one log line names the level and the key). index is the
    // level's 1-based place in its list (0 for a lone level) and only names levels without a number.
    static std::shared_ptr<LevelProfile> ReadLevel(const nlohmann::ordered_json& level,
                                                   std::vector<LevelProblem>& problems, int index = 0);

    // Reads a parsed level, list of levels or episode object; the episode's "version" goes to version.
    static std::vector<std::shared_ptr<LevelProfile>> ReadEpisode(const nlohmann::ordered_json& doc,
                                                                  std::vector<LevelProblem>& problems,
                                                                  std::optional<int>* version = nullptr);

    // The same from JSON text. Text that is not JSON gives no levels and one problem with empty where.
    static std::vector<std::shared_ptr<LevelProfile>> ParseEpisodeText(std::string_view text,
                                                                       std::vector<LevelProblem>& problems,
                                                                       std::optional<int>* version = nullptr);

    // Called for every level whose "target" names no goal, so fresh level data can be fetched.
    // Set by the server-sync controller; cleared when a world is torn down.
    static std::function<void()> onUnknownTarget;

    // Text of a scalar as the level format reads it (a number written as a JSON number or as a
    // string means the same); nullopt for null, arrays and objects.
    static std::optional<std::string> ScalarText(const nlohmann::ordered_json& value);
    // Decimal 32-bit integer, surrounding blanks and a leading sign allowed.
    static std::optional<int> ParseInt(std::string_view text);
    // Finite decimal number.
    static std::optional<float> ParseFloat(std::string_view text);
};

}  // namespace Korvane
