/*
 * Turns JSON text into level profiles and reports whatever is wrong with it. ParseEpisodeText
 * parses the text, ReadEpisode finds the levels in it, and ReadLevel reads each one key by key
 * into a fresh profile before CheckBoard judges the result as a whole. A LevelParse accompanies
 * each level: a fatal problem makes ReadLevel return null, a warning leaves the level usable with
 * a fallback. Reading goes on after a fatal problem, so that one pass reports as many as it can.
 * One bad level does not stop the others in its list.
 */
#include "board/LevelReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "board/FallLoops.h"
#include "board/FieldAssistant.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Korvane {

using json = nlohmann::ordered_json;

std::function<void()> LevelReader::onUnknownTarget;

namespace {

// The hook belongs to the world that set it and must not be called after that world is torn down.
const engine::ResetHook resetHooks([] { LevelReader::onUnknownTarget = nullptr; });

constexpr size_t kMaxColorValues = 6;

// A fixed set of characters, so the result does not depend on the locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Keeps empty parts: "a,,b" gives three, and an empty text gives one empty part, never none. The
// parts are views into s, so the text behind it must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    while (true) {
        const size_t at = s.find(sep);
        // At the last part the position is npos, and substr then takes the whole rest.
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) break;
        s.remove_prefix(at + 1);
    }
    return parts;
}

std::string Shorten(std::string s) {
    if (s.size() > 40) s = s.substr(0, 40) + "...";
    return s;
}

// A short quotation of a value for log lines (never a dump of a whole array).
std::string Quote(const json& v) {
    if (auto t = LevelReader::ScalarText(v)) {
        std::string s = *t;
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return fmt::format("\"{}\"", s);
    }
    // Null, arrays and objects have no scalar text; only their type is named.
    return fmt::format("({})", v.type_name());
}

// The reading of one level: collects its problems, decides whether it is usable.
class LevelParse {
  public:
    // Keeps a reference to the caller's list, which must outlive this object. One list can collect
    // the problems of many levels.
    LevelParse(std::vector<LevelProblem>& out, std::string where) : out(out), where(std::move(where)) {}

    // A problem that leaves the level out. detail goes to the log only.
    void Fatal(std::string message, std::string detail) {
        // Only the first fatal problem is kept for the log line. The text is built here, before
        // the message is moved into the list below.
        if (fatalCount++ == 0) firstFatal = message + (detail.empty() ? "" : " (" + detail + ")");
        out.push_back({where, std::move(message), true});
    }

    // A problem with a fallback; the level stays.
    void Warn(std::string message) {
        // Warnings are logged at once, while fatal problems wait for LogSkipped, which sums them
        // up in a single line.
        engine::Log::Warning("{}: {}", where, message);
        out.push_back({where, std::move(message), false});
    }

    bool Usable() const { return fatalCount == 0; }

    // A key the format does not have: named, up to a point, so a damaged file cannot flood the log.
    void UnknownKey(std::string_view context, const std::string& key) {
        constexpr int kNamed = 20;
        // The count goes on past the limit so that EndUnknownKeys can tell the rest. It covers the
        // whole level, including its slots and walls: of 23 unknown keys, 20 are named and the
        // last line says "3 more".
        if (unknownKeys++ < kNamed) Warn(fmt::format("{}unknown key \"{}\", ignored", context, Shorten(key)));
    }
    void EndUnknownKeys() {
        constexpr int kNamed = 20;
        if (unknownKeys > kNamed) Warn(fmt::format("{} more unknown keys, ignored", unknownKeys - kNamed));
    }

    void LogSkipped() const {
        // Needs at least one fatal problem; with none, the other branch would print a count of -1.
        if (fatalCount == 1)
            engine::Log::Warning("{} left out: {}", where, firstFatal);
        else
            engine::Log::Warning("{} left out: {} and {} more problems", where, firstFatal, fatalCount - 1);
    }

    // Goes through text, so 5 and "5" read alike. On failure the field keeps its value and the
    // level becomes unusable; callers may therefore ignore the result and read on.
    bool Int(const json& v, std::string_view key, int& field, std::string_view context = {}) {
        const auto text = LevelReader::ScalarText(v);
        const auto n = text ? LevelReader::ParseInt(*text) : std::nullopt;
        if (!n) {
            Fatal(fmt::format("\"{}\" is not an integer", key), Detail(v, context));
            return false;
        }
        field = *n;
        return true;
    }

    bool Float(const json& v, std::string_view key, float& field) {
        const auto text = LevelReader::ScalarText(v);
        const auto n = text ? LevelReader::ParseFloat(*text) : std::nullopt;
        if (!n) {
            Fatal(fmt::format("\"{}\" is not a number", key), Detail(v, {}));
            return false;
        }
        field = *n;
        return true;
    }

    // Text keys: null reads as the empty text (no jam, no block, ...).
    bool Text(const json& v, std::string_view key, std::string& field, std::string_view context = {}) {
        // Null empties the field rather than leaving an earlier value in it.
        if (v.is_null()) {
            field.clear();
            return true;
        }
        const auto text = LevelReader::ScalarText(v);
        if (!text) {
            Fatal(fmt::format("\"{}\" is not a text", key), Detail(v, context));
            return false;
        }
        field = *text;
        return true;
    }

    // Enum names; an unknown name gives the fallback and a warning, never a failure.
    template <class T>
    bool Enum(const json& v, std::string_view key, T& field, T fallback, std::string_view context = {}) {
        const auto text = LevelReader::ScalarText(v);
        T parsed{};
        // A value without scalar text, such as null or an array, takes the fallback too. The
        // result goes to a local first, so a failed parse cannot leave its traces in the field.
        if (text && EnumCommon::TryParse(*text, parsed)) {
            field = parsed;
            return true;
        }
        field = fallback;
        Warn(fmt::format("\"{}\"{}: {} is not a {} name, {} used", key,
                         context.empty() ? "" : fmt::format(" of {}", context), Quote(v), TypeName<T>(),
                         EnumCommon::GetName(fallback)));
        return false;
    }

    const std::string& Where() const { return where; }

  private:
    template <class T>
    static constexpr std::string_view TypeName() {
        // Chosen at compile time, for the wording of warnings only. A further enum type needs a
        // branch of its own, or it would be called FieldTarget.
        if constexpr (std::is_same_v<T, Side>)
            return "Side";
        else if constexpr (std::is_same_v<T, Difficults>)
            return "Difficults";
        else if constexpr (std::is_same_v<T, Limitation>)
            return "Limitation";
        else if constexpr (std::is_same_v<T, TutorialType>)
            return "TutorialType";
        else if constexpr (std::is_same_v<T, TutorialPageOuterType>)
            return "TutorialPageOuterType";
        else
            return "FieldTarget";
    }

    static std::string Detail(const json& v, std::string_view context) {
        return context.empty() ? Quote(v) : fmt::format("{}: {}", context, Quote(v));
    }

    std::vector<LevelProblem>& out;
    std::string where;
    int fatalCount = 0;
    int unknownKeys = 0;
    std::string firstFatal;
};

// Reads "x" and "y" of a slot or wall element; both start at -1. False when the element is
// damaged (a fatal problem was recorded).
bool ReadPosition(LevelParse& p, const json& element, std::string_view context, int2& pos) {
    // The -1 stays where a coordinate is missing, which the callers test for. A missing coordinate
    // is thus a warning, a malformed one is fatal.
    pos = {-1, -1};
    bool ok = true;
    for (const auto& [k, v] : element.items()) {
        if (k == "x")
            ok &= p.Int(v, "x", pos.x, context);
        else if (k == "y")
            ok &= p.Int(v, "y", pos.y, context);
    }
    return ok;
}

bool IsArrayOfObjects(const json& v) {
    // An empty array passes: a level may list no slots or no walls.
    if (!v.is_array()) return false;
    for (const auto& e : v)
        if (!e.is_object()) return false;
    return true;
}

void ReadSlots(LevelParse& p, const json& value, LevelProfile& profile) {
    if (!IsArrayOfObjects(value)) {
        p.Fatal("\"slot\" is not an array of objects", Quote(value));
        return;
    }
    int index = 0;
    for (const auto& element : value) {
        // Counted before anything can skip the element, so the number in a message is its place in
        // the text, starting at 1.
        ++index;
        const std::string context = fmt::format("slot element {}", index);
        int2 pos;
        // The problem is already recorded and the level is lost; the element has no position under
        // which to report more.
        if (!ReadPosition(p, element, context, pos)) continue;
        // A coordinate written as -1 cannot be told from a missing one and is treated alike.
        if (pos.x == -1 || pos.y == -1) {
            p.Warn(fmt::format("\"slot\" element {} has no position (\"x\" and \"y\"), left out", index));
            continue;
        }
        SlotSettings s(pos);
        s.chip = "";
        const std::string cell = fmt::format("slot {}", pos.ToString());
        for (const auto& [k, v] : element.items()) {
            if (k == "generator") {
                s.generator = true;  // presence alone decides
            } else if (k == "biscuit") {
                p.Int(v, k, s.biscuit_level, cell);
            } else if (k == "glass_level") {
                p.Int(v, k, s.glass_level, cell);
            } else if (k == "jam") {
                p.Text(v, k, s.jam, cell);
            } else if (k == "block") {
                p.Text(v, k, s.block_type, cell);
            } else if (k == "block_level") {
                p.Int(v, k, s.block_level, cell);
            } else if (k == "teleport") {
                const auto text = LevelReader::ScalarText(v);
                const auto parts = text ? Split(*text, ',') : std::vector<std::string_view>{};
                // ParseInt ignores blanks, so "3,4" and "3, 4" both lead to cell (3, 4). A single
                // number, three numbers or null is fatal.
                std::optional<int> tx, ty;
                if (parts.size() == 2) {
                    tx = LevelReader::ParseInt(parts[0]);
                    ty = LevelReader::ParseInt(parts[1]);
                }
                if (tx && ty)
                    s.teleport = {*tx, *ty};
                else
                    p.Fatal("\"teleport\" is not two integers", fmt::format("{}: {}", cell, Quote(v)));
            } else if (k == "gravity") {
                p.Enum(v, k, s.gravity, Side::Bottom, cell);
            } else if (k == "tags") {
                std::string text;
                // Null adds no tag, whereas an empty text adds one empty tag. Tags are not
                // trimmed: "a, b" gives "a" and " b".
                if (p.Text(v, k, text, cell) && !v.is_null())
                    for (auto part : Split(text, ',')) s.tags->emplace_back(part);
            } else if (k == "chip") {
                p.Text(v, k, s.chip, cell);
            } else if (k == "color_id") {
                p.Int(v, k, s.color_id, cell);
            } else if (k == "stone_level") {
                p.Int(v, k, s.stone_level, cell);
            } else if (k != "x" && k != "y") {
                p.UnknownKey(cell + ": ", k);
            }
        }
        // Added even if one of its keys was damaged; ReadLevel then drops the whole profile.
        profile.slots->push_back(std::move(s));
    }
}

// Serves both wall lists; key is used only to name the list in messages. Walls are appended in the
// order of the text, without looking for duplicates.
void ReadWalls(LevelParse& p, const json& value, std::string_view key, std::vector<int2>& walls) {
    if (!IsArrayOfObjects(value)) {
        p.Fatal(fmt::format("\"{}\" is not an array of objects", key), Quote(value));
        return;
    }
    int index = 0;
    for (const auto& element : value) {
        ++index;
        int2 pos;
        const std::string context = fmt::format("\"{}\" element {}", key, index);
        if (!ReadPosition(p, element, context, pos)) continue;
        for (const auto& [k, v] : element.items())
            if (k != "x" && k != "y") p.UnknownKey(context + ": ", k);
        if (pos.x == -1 || pos.y == -1) {
            p.Warn(fmt::format("\"{}\" element {} has no position (\"x\" and \"y\"), left out", key, index));
            continue;
        }
        walls.push_back(pos);
    }
}

void ReadColorValues(LevelParse& p, const json& value, LevelProfile& profile) {
    const auto text = LevelReader::ScalarText(value);
    std::vector<int> counts;
    bool ok = text.has_value();
    if (ok)
        for (auto part : Split(*text, ',')) {
            const auto n = LevelReader::ParseInt(part);
            // An empty part is no integer either, so an empty text or a trailing comma, as in
            // "10,5,", makes the level unusable.
            if (!n) {
                ok = false;
                break;
            }
            counts.push_back(*n);
        }
    if (!ok) {
        p.Fatal("\"target_color_values\" is not integers separated by commas", Quote(value));
        return;
    }
    // The session indexes its six colour slots with these; more would run past them.
    if (counts.size() > kMaxColorValues) {
        p.Warn(fmt::format("\"target_color_values\" has {} entries, only the first {} are used",
                           counts.size(), kMaxColorValues));
        counts.resize(kMaxColorValues);
    }
    // Replaces the default list only once the whole text has been read, so a damaged value never
    // leaves half a list.
    profile.countOfEachTargetCount = std::make_shared<std::vector<int>>(std::move(counts));
}

// Separate from LevelParse::Enum because a bad goal must also be announced through
// onUnknownTarget. The level itself stays usable, with no goal.
void ReadTarget(LevelParse& p, const json& value, LevelProfile& profile) {
    const auto text = LevelReader::ScalarText(value);
    FieldTarget t{};
    if (text && EnumCommon::TryParse(*text, t)) {
        profile.target = t;
        return;
    }
    profile.target = FieldTarget::None;
    p.Warn(fmt::format("\"target\": {} names no goal, None used", Quote(value)));
    if (LevelReader::onUnknownTarget) LevelReader::onUnknownTarget();
}

std::string CellList(const std::vector<int2>& cells) {
    constexpr size_t kShown = 8;
    std::string text;
    // Limits the length of a message: for ten cells it lists eight and ends with "and 2 more".
    for (size_t i = 0; i < cells.size() && i < kShown; ++i) text += (i ? ", " : "") + cells[i].ToString();
    if (cells.size() > kShown) text += fmt::format(" and {} more", cells.size() - kShown);
    return text;
}

// What the board can be built from: a size it was made for, cells inside it, falls that end.
// The board code and its index arithmetic rely on all three.
void CheckBoard(LevelParse& p, LevelProfile& lp) {
    // Checks both sides before giving up, so a level with two bad sizes reports both.
    for (const auto& [key, side] : {std::pair<const char*, int>{"width", lp.width}, {"height", lp.height}})
        if (side < 1 || side > LevelProfile::maxSize)
            p.Fatal(fmt::format("\"{}\" {} is outside 1..{}", key, side, LevelProfile::maxSize), "");
    // The cell checks below rely on a valid rectangle, so they are not run for a bad size.
    if (!p.Usable()) return;

    // Cells outside the rectangle would fall and match where no match search looks: left out.
    std::vector<int2> outside;
    std::erase_if(*lp.slots, [&](const SlotSettings& s) {
        // The bounds are the last valid indices: on a 9x9 board x and y run from 0 to 8. Returning
        // false keeps the slot, true erases it.
        if (s.position.IsItHit(0, 0, lp.width - 1, lp.height - 1)) return false;
        outside.push_back(s.position);
        return true;
    });
    if (!outside.empty())
        p.Warn(fmt::format("{} {} outside the {}x{} board, left out", outside.size() == 1 ? "slot" : "slots",
                           CellList(outside) + (outside.size() == 1 ? " lies" : " lie"), lp.width,
                           lp.height));

    // Runs after the outside cells are gone, so only cells that remain on the board are searched.
    // One loop is enough to leave the level out.
    for (const auto& loop : FindEndlessFallLoops(lp))
        p.Fatal(fmt::format("cells {} make a loop that pieces fall round for ever", CellList(loop)), "");
}

// Looks up the number ahead of the normal reading, because the very first message already needs a
// name. Falls back to the place in the list, and index 0 stands for a level that is not in a list.
std::string LevelName(const json& level, int index) {
    if (level.is_object())
        if (const auto it = level.find("number"); it != level.end())
            if (const auto text = LevelReader::ScalarText(*it))
                if (const auto n = LevelReader::ParseInt(*text)) return fmt::format("level {}", *n);
    if (index > 0) return fmt::format("entry {}", index);
    return "level without a number";
}

}  // namespace

// The common form in which all single values are read, so that a level text may write a number
// with or without quotes. Null, arrays and objects give nullopt.
std::optional<std::string> LevelReader::ScalarText(const json& v) {
    switch (v.type()) {
        case json::value_t::string:
            return v.get_ref<const std::string&>();
        case json::value_t::boolean:
            // These words are not numbers, so true does not pass as the integer 1.
            return std::string(v.get<bool>() ? "True" : "False");
        case json::value_t::number_integer:
            return std::to_string(v.get<int64_t>());
        case json::value_t::number_unsigned:
            return std::to_string(v.get<uint64_t>());
        case json::value_t::number_float: {
            // A whole number prints without a fraction, so 3.0 reads as the integer 3.
            const double d = v.get<double>();
            // The bound keeps the cast within int64_t and in the range where a double still holds
            // every whole number exactly. The finite test comes first, since infinity equals its
            // own floor.
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
                return std::to_string(static_cast<int64_t>(d));
            // 2.5 becomes "2.5", which ParseFloat accepts and ParseInt refuses.
            return fmt::format("{}", d);
        }
        default:
            return std::nullopt;
    }
}

namespace {
// Blanks around, then an optional sign ('+' is not accepted by from_chars, so it is taken off here).
std::optional<std::string_view> NumberBody(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would lose its plus and read as -5.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    return text;
}
}  // namespace

// Returns a value only if the entire text is one integer that fits an int; callers treat nullopt
// as a damaged value.
std::optional<int> LevelReader::ParseInt(std::string_view text) {
    const auto body = NumberBody(text);
    if (!body) return std::nullopt;
    int value = 0;
    const auto r = std::from_chars(body->data(), body->data() + body->size(), value);
    // from_chars stops at the first character it cannot use, so "12abc" gives 12 with the pointer
    // short of the end. A value too large, such as "3000000000", sets the error code instead.
    if (r.ec != std::errc() || r.ptr != body->data() + body->size()) return std::nullopt;
    return value;
}

std::optional<float> LevelReader::ParseFloat(std::string_view text) {
    const auto body = NumberBody(text);
    if (!body) return std::nullopt;
    float value = 0.f;
    const auto r = std::from_chars(body->data(), body->data() + body->size(), value);
    // from_chars also accepts "inf" and "nan", which would spoil later arithmetic, so they are
    // refused here.
    if (r.ec != std::errc() || r.ptr != body->data() + body->size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// The number keys of a level and their fields.
struct IntKey {
    const char* key;
    // A pointer to member: combined with a profile as lp.*field it reaches that profile's field,
    // so a new integer key needs only a new row in the table.
    int LevelProfile::*field;
};
constexpr IntKey kIntKeys[] = {
    {"number", &LevelProfile::level},
    {"width", &LevelProfile::width},
    {"height", &LevelProfile::height},
    {"color_count", &LevelProfile::colorCount},
    {"stoneslevel", &LevelProfile::stonePortionLevel},
    {"star1", &LevelProfile::firstStarScore},
    {"star2", &LevelProfile::secondStarScore},
    {"star3", &LevelProfile::thirdStarScore},
    {"limit", &LevelProfile::limit},
    {"target_color_count", &LevelProfile::targetColorCount},
    {"target_sdrop_count", &LevelProfile::targetSugarDropsCount},
    {"target_stone_count", &LevelProfile::targetStoneCount},
    {"target_lollipop_count", &LevelProfile::targetLollipopCount},
    {"target_bunny_count", &LevelProfile::targetBunnyCount},
    {"target_boss_count", &LevelProfile::targetBossCount},
    {"target_boss_color_count", &LevelProfile::targetBossColorCount},
};
struct FloatKey {
    const char* key;
    float LevelProfile::*field;
};
// Kept apart from the integer keys because the members have another type and are read by Float.
constexpr FloatKey kFloatKeys[] = {
    {"stones", &LevelProfile::stonePortion},
    {"bunnyportion", &LevelProfile::bunnyPortion},
    {"ai_difficult", &LevelProfile::ai_difficult},
};

// One key of a level into the profile; false when it is none of a level's keys.
bool ReadLevelKey(LevelParse& p, const std::string& key, const json& v, LevelProfile& lp) {
    for (const IntKey& k : kIntKeys)
        if (key == k.key) {
            // Returns true even if the value is damaged: the result only says that the key is
            // known, while the damage is recorded in p.
            p.Int(v, key, lp.*k.field);
            return true;
        }
    for (const FloatKey& k : kFloatKeys)
        if (key == k.key) {
            p.Float(v, key, lp.*k.field);
            return true;
        }
    // The fallbacks passed here equal the defaults in LevelProfile, so a misspelt name has the
    // same effect as a missing key, apart from the warning.
    if (key == "tutorial_outer")
        p.Enum(v, key, lp.tutorial_outer, TutorialPageOuterType::NONE);
    else if (key == "tutorial")
        p.Enum(v, key, lp.tutorial, TutorialType::NONE);
    else if (key == "difficult")
        p.Enum(v, key, lp.difficult, Difficults::Normal);
    else if (key == "limitation")
        p.Enum(v, key, lp.limitation, Limitation::Moves);
    else if (key == "target")
        ReadTarget(p, v, lp);
    else if (key == "target_color_values")
        ReadColorValues(p, v, lp);
    else if (key == "slot")
        ReadSlots(p, v, lp);
    else if (key == "wallh")
        ReadWalls(p, v, key, *lp.wall_horizontal);
    else if (key == "wallv")
        ReadWalls(p, v, key, *lp.wall_vertical);
    else
        return false;
    return true;
}

}  // namespace

std::shared_ptr<LevelProfile> LevelReader::ReadLevel(const json& level, std::vector<LevelProblem>& problems,
                                                     int index) {
    // Named before anything is read, so every problem carries the level's name.
    LevelParse p(problems, LevelName(level, index));
    if (!level.is_object()) {
        p.Fatal("is not a JSON object", Quote(level));
        p.LogSkipped();
        return nullptr;
    }
    // A fresh profile for each level, so nothing carries over from the one before.
    auto profile = std::make_shared<LevelProfile>();
    bool anyLevelKey = false;
    for (const auto& [key, v] : level.items()) {
        if (ReadLevelKey(p, key, v, *profile))
            anyLevelKey = true;
        else
            p.UnknownKey("", key);
    }
    p.EndUnknownKeys();
    // Waits until all keys are read, because "slot" may come before "width" and "height" in the
    // text. Skipped after a fatal problem, when the sizes may be wrong.
    if (p.Usable()) CheckBoard(p, *profile);
    // A JSON object with none of a level's keys (a settings file, say) is no level of defaults.
    if (!anyLevelKey) p.Fatal("has none of a level's keys", "");
    if (!p.Usable()) {
        p.LogSkipped();
        return nullptr;
    }
    return profile;
}

// Accepts three shapes: a bare array of levels, an object with "levels" and perhaps "version", or
// a single level object. The result holds only the usable levels, in their order, and may be
// shorter than the list in the text.
std::vector<std::shared_ptr<LevelProfile>> LevelReader::ReadEpisode(const json& doc,
                                                                    std::vector<LevelProblem>& problems,
                                                                    std::optional<int>* version) {
    std::vector<std::shared_ptr<LevelProfile>> levels;
    // Clears an earlier value, so the caller sees a version only if this document has one. The
    // pointer may be null.
    if (version) version->reset();
    const json* list = nullptr;
    if (doc.is_array()) {
        list = &doc;
    } else if (doc.is_object() && doc.contains("levels")) {
        if (const auto it = doc.find("version"); it != doc.end()) {
            const auto text = ScalarText(*it);
            const auto n = text ? ParseInt(*text) : std::nullopt;
            // A bad version is only a warning; the levels are read all the same.
            if (n) {
                if (version) *version = *n;
            } else {
                engine::Log::Warning("episode \"version\" {} is not an integer, ignored", Quote(*it));
                problems.push_back({"", "\"version\" is not an integer", false});
            }
        }
        // The key is known to exist here, which the const operator[] requires, since it cannot
        // insert one.
        list = &doc["levels"];
        if (!list->is_array()) {
            engine::Log::Warning("episode left out: \"levels\" is not an array");
            problems.push_back({"", "\"levels\" is not an array", true});
            return levels;
        }
    } else if (doc.is_object()) {
        // Tested after "levels", so an object holding that key is never taken for a single level.
        // Index 0 keeps a place in a list out of its messages.
        if (auto p = ReadLevel(doc, problems, 0)) levels.push_back(std::move(p));
        return levels;
    } else {
        engine::Log::Warning("level text left out: it is neither a level object nor a list of levels");
        problems.push_back({"", "is neither a level object nor a list of levels", true});
        return levels;
    }
    int index = 0;
    // The index also advances for levels left out, so "entry 3" is the third in the text and not
    // the third that was usable.
    for (const auto& element : *list)
        if (auto p = ReadLevel(element, problems, ++index)) levels.push_back(std::move(p));
    return levels;
}

std::vector<std::shared_ptr<LevelProfile>> LevelReader::ParseEpisodeText(std::string_view text,
                                                                         std::vector<LevelProblem>& problems,
                                                                         std::optional<int>* version) {
    // Needed here as well, because a text that does not parse returns before ReadEpisode can clear
    // it.
    if (version) version->reset();
    json doc;
    try {
        // The library reports failures by exception; they are turned into a problem entry here and
        // do not reach the caller.
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // Syntax errors say where; a number too large for a double is the other way to fail.
        const auto* syntax = dynamic_cast<const json::parse_error*>(&e);
        const std::string message = syntax
                                        ? fmt::format("is not a JSON text (error at byte {})", syntax->byte)
                                        : std::string("is not a JSON text (a number is out of range)");
        engine::Log::Warning("level text left out: {}", message);
        problems.push_back({"", message, true});
        return {};
    }
    return ReadEpisode(doc, problems, version);
}

// For callers that want only the profile: the problem list is dropped, though the log lines are
// still written. Returns null for an unusable level.
std::shared_ptr<LevelProfile> FieldAssistant::JsonToLevelProfile(const json& level) {
    std::vector<LevelProblem> problems;
    return LevelReader::ReadLevel(level, problems, 0);
}

}  // namespace Korvane
