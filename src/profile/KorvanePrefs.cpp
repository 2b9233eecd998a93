/*
 * Converts typed preferences to text for engine::PlayerPrefs and back. Setters only format and
 * hand over; getters fetch the text and pass it to the matching Parse function. The parsers accept
 * a value only when the whole trimmed text is used, and report failure as an empty optional, which
 * leaves the choice of fallback to the caller.
 */
#include "profile/KorvanePrefs.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/PlayerPrefs.h"

namespace Korvane {

namespace {

std::string_view Trim(std::string_view t) {
    // A fixed set of characters, so trimming does not depend on the C locale as isspace would.
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!t.empty() && space(t.front())) t.remove_prefix(1);
    while (!t.empty() && space(t.back())) t.remove_suffix(1);
    return t;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    text = Trim(text);
    // std::from_chars takes a minus sign but no plus, so one leading plus is dropped here: "+7"
    // reads as 7, while "++7" fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: ec catches text with no digits and values out of range, such as
    // 2147483648 for a 32-bit int, and end catches leftovers, as in "12abc".
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<bool> KorvanePrefs::ParseBool(std::string_view text) {
    text = Trim(text);
    auto equals = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        // Only the stored text is lowered, so the word passed in must be lower case already.
        for (size_t i = 0; i < text.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (equals("true")) return true;
    if (equals("false")) return false;
    return std::nullopt;
}

std::optional<int> KorvanePrefs::ParseInt(std::string_view text) { return ParseInteger<int>(text); }
std::optional<int64_t> KorvanePrefs::ParseLong(std::string_view text) { return ParseInteger<int64_t>(text); }

std::optional<float> KorvanePrefs::ParseFloat(std::string_view text) {
    // strtof needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string t(Trim(text));
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const float v = std::strtof(t.c_str(), &end);
    // The finite check refuses "inf" and "nan", and also "1e50", which strtof turns into infinity
    // for a float.
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

void KorvanePrefs::SetBool(const std::string& key, bool value) {
    engine::PlayerPrefs::SetString(key, value ? "True" : "False");
}

bool KorvanePrefs::GetBool(const std::string& key, bool defaultValue) {
    const auto text = engine::PlayerPrefs::GetString(key);
    if (!text) return defaultValue;
    return ParseBool(*text).value_or(false);
}

void KorvanePrefs::SetInt(const std::string& key, int value) {
    engine::PlayerPrefs::SetString(key, std::to_string(value));
}

int KorvanePrefs::GetInt(const std::string& key, int defaultValue) {
    const auto text = engine::PlayerPrefs::GetString(key);
    if (!text) return defaultValue;
    return ParseInt(*text).value_or(0);
}

void KorvanePrefs::SetFloat(const std::string& key, float value) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float, so
    // 0.1f becomes "0.1". It adds no terminator, so the string is built from the range up to end.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    engine::PlayerPrefs::SetString(key, ec == std::errc() ? std::string(buf, end) : std::string("0"));
}

float KorvanePrefs::GetFloat(const std::string& key, float defaultValue) {
    const auto text = engine::PlayerPrefs::GetString(key);
    if (!text) return defaultValue;
    return ParseFloat(*text).value_or(0.f);
}

void KorvanePrefs::SetString(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
}

std::string KorvanePrefs::GetString(const std::string& key, const std::string& defaultValue) {
    // No parsing or trimming here: a stored text that is present but empty comes back empty, not
    // as the default.
    return engine::PlayerPrefs::GetString(key).value_or(defaultValue);
}

bool KorvanePrefs::HasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }
void KorvanePrefs::DeleteKey(const std::string& key) { engine::PlayerPrefs::DeleteKey(key); }
void KorvanePrefs::DeleteAll() { engine::PlayerPrefs::DeleteAll(); }
bool KorvanePrefs::Save() { return engine::PlayerPrefs::Save(); }

}  // namespace Korvane
