#pragma once
// Typed access to the preference store (engine::PlayerPrefs). Every value is kept as text:
// booleans as "True"/"False", integers as decimal digits. A missing key, or one whose stored value
// failed its integrity check, reads as the given default; text that does not parse reads as 0
// (false for a boolean).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Korvane {

class KorvanePrefs {
  public:
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Every key of the game.
    static void DeleteAll();
    // Writes the store to the device; false (logged by the store) when the write failed.
    static bool Save();

    // The readings of stored text, shared with the profile's reader.
    static std::optional<bool> ParseBool(std::string_view text);
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<int64_t> ParseLong(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
};

}  // namespace Korvane
