/*
 * Wraps the JSON library so that callers get fallbacks instead of exceptions when reading. Text
 * goes through ParseJson, and ReadJsonObject adds the file access and the check for an object at
 * the top. The accessors all look up their key through Entry, then check the type before
 * converting. A JSON null counts as present but of the wrong type, not as missing.
 */
#include "engine/Json.h"

#include <istream>
#include <nlohmann/json.hpp>

#include "engine/FileRead.h"
#include "engine/Log.h"

namespace engine {

using nlohmann::json;

// The nullptr means no parser callback; false turns parse exceptions off and yields a discarded
// value instead.
nlohmann::json ParseJson(std::string_view text) { return json::parse(text, nullptr, false); }

nlohmann::json ParseJson(std::istream& in) { return json::parse(in, nullptr, false); }

nlohmann::ordered_json ParseOrderedJson(std::string_view text) {
    return nlohmann::ordered_json::parse(text, nullptr, false);
}

nlohmann::ordered_json ParseOrderedJson(std::istream& in) {
    return nlohmann::ordered_json::parse(in, nullptr, false);
}

std::string PrintJson(const nlohmann::json& value, int indent, bool replaceBadUtf8) {
    return value.dump(indent, ' ', false,
                      replaceBadUtf8 ? json::error_handler_t::replace : json::error_handler_t::strict);
}

std::string PrintJson(const nlohmann::ordered_json& value, int indent, bool replaceBadUtf8) {
    using O = nlohmann::ordered_json;
    return value.dump(indent, ' ', false,
                      replaceBadUtf8 ? O::error_handler_t::replace : O::error_handler_t::strict);
}

std::optional<nlohmann::json> ReadJsonObject(const std::string& path, std::string_view who,
                                             std::string_view fallback) {
    std::string error;
    const auto text = ReadFileCapped(path, kMaxSceneFileBytes, error);
    if (!text) {
        Log::Warning("{}: cannot open {} ({}); {}", who, path, error, fallback);
        return std::nullopt;
    }
    json doc = ParseJson(*text);
    // Valid JSON of another kind is refused too: "[1, 2]" parses but is no object.
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("{}: {} is not a JSON object; {}", who, path, fallback);
        return std::nullopt;
    }
    return doc;
}

namespace {

// The entry at key, or nullptr when j is no object or has no such key.
const json* Entry(const json& j, const char* key) {
    // find gives end() for a non-object, so callers need not check j first. The pointer leads into
    // j and lives no longer than its entry.
    const auto it = j.find(key);
    return it != j.end() ? &*it : nullptr;
}

// Shared ending of the typed accessors for a value of the wrong type; it stays silent when where
// is null.
template <class T>
T Kept(const char* where, const char* key, const char* kind, const T& fallback) {
    if (where) Log::Error("{}: \"{}\" is not {}; {} kept", where, key, kind, fallback);
    return fallback;
}

}  // namespace

std::string JsonText(const json& j, const char* key, const std::string& fallback, const char* where) {
    const json* e = Entry(j, key);
    if (!e) return fallback;
    return e->is_string() ? e->get<std::string>() : Kept(where, key, "a text", fallback);
}

float JsonNumber(const json& j, const char* key, float fallback, const char* where) {
    const json* e = Entry(j, key);
    if (!e) return fallback;
    return e->is_number() ? e->get<float>() : Kept(where, key, "a number", fallback);
}

int JsonInt(const json& j, const char* key, int fallback, const char* where) {
    const json* e = Entry(j, key);
    if (!e) return fallback;
    // A number written as 3.0 is stored as floating point and is refused here, while JsonNumber
    // takes both 3 and 3.0.
    return e->is_number_integer() ? e->get<int>() : Kept(where, key, "a whole number", fallback);
}

bool JsonFlag(const json& j, const char* key, bool fallback, const char* where) {
    const json* e = Entry(j, key);
    if (!e) return fallback;
    return e->is_boolean() ? e->get<bool>() : Kept(where, key, "true or false", fallback);
}

const json& JsonObject(const json& j, const char* key) {
    // Static, so that the returned reference stays valid after the call. A reference to a found
    // entry lives only as long as j, so do not pass a temporary.
    static const json empty = json::object();
    const json* e = Entry(j, key);
    return e && e->is_object() ? *e : empty;
}

const json& JsonList(const json& j, const char* key) {
    static const json empty = json::array();
    const json* e = Entry(j, key);
    return e && e->is_array() ? *e : empty;
}

bool ReadJsonFlag(const json& j, const char* key, bool& out) {
    const json* e = Entry(j, key);
    if (!e) return true;
    if (!e->is_boolean()) return false;
    out = e->get<bool>();
    return true;
}

bool ReadJsonNumber(const json& j, const char* key, double lo, double hi, float& out) {
    const json* e = Entry(j, key);
    if (!e) return true;
    // Written as a negated "inside" test so that NaN, which fails every comparison, is refused.
    // The range is checked as double, before narrowing: with 0..1, a value of 1.5 returns false
    // and leaves out as it was.
    if (!e->is_number() || !(e->get<double>() >= lo && e->get<double>() <= hi)) return false;
    out = e->get<float>();
    return true;
}

}  // namespace engine
