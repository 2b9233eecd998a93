#pragma once
// Our JSON files (scene data, levels, parameters, the store, settings) are read through these: typed
// accessors that fall back when a key is missing or of another type, with one style of log line, and
// one place that parses and prints JSON, so the parser and the printer are compiled once.
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The parsed text, or a discarded value (is_discarded()) when it is not JSON. Never throws.
nlohmann::json ParseJson(std::string_view text);
nlohmann::json ParseJson(std::istream& in);
nlohmann::ordered_json ParseOrderedJson(std::string_view text);
nlohmann::ordered_json ParseOrderedJson(std::istream& in);
// Compact (indent < 0) or indented text. Invalid UTF-8 in a text throws, as json::dump does, unless
// replaceBadUtf8.
std::string PrintJson(const nlohmann::json& value, int indent = -1, bool replaceBadUtf8 = false);
std::string PrintJson(const nlohmann::ordered_json& value, int indent = -1, bool replaceBadUtf8 = false);

// The file's JSON object (at most kMaxSceneFileBytes), or nothing with one log line
// "<who>: cannot open <path> (<why>); <fallback>" or "<who>: <path> is not a JSON object; <fallback>".
std::optional<nlohmann::json> ReadJsonObject(const std::string& path, std::string_view who,
                                             std::string_view fallback);

// The value at key when it is there and of the type, else fallback. With `where` set, a value that
// is there but of another type logs "<where>: "<key>" is not <a text/number/...>; <fallback> kept".
std::string JsonText(const nlohmann::json& j, const char* key, const std::string& fallback = {},
                     const char* where = nullptr);
float JsonNumber(const nlohmann::json& j, const char* key, float fallback, const char* where = nullptr);
int JsonInt(const nlohmann::json& j, const char* key, int fallback, const char* where = nullptr);
bool JsonFlag(const nlohmann::json& j, const char* key, bool fallback, const char* where = nullptr);
// The object (the array) at key, or an empty one.
const nlohmann::json& JsonObject(const nlohmann::json& j, const char* key);
const nlohmann::json& JsonList(const nlohmann::json& j, const char* key);

// For settings that must be sound or refused: true and out untouched when key is missing, true and
// out set when it is of the type (and within [lo, hi]), false when it is there but not.
bool ReadJsonFlag(const nlohmann::json& j, const char* key, bool& out);
bool ReadJsonNumber(const nlohmann::json& j, const char* key, double lo, double hi, float& out);

}  // namespace engine
