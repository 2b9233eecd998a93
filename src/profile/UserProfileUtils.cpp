/*
 * Copies a profile to and from preference keys: plain numbers under their own keys, dates as tick
 * text, and maps as JSON objects. Reading builds a new profile through one helper per group, and
 * the order matters, because the date step lowers a counter loaded by the count step and the score
 * step may raise the level loaded there. Helpers replace a container once its text has parsed as
 * an object, so a bad key leaves the new profile's value. Writing sets the keys first and then
 * calls Save() once.
 */
#include "profile/UserProfileUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "profile/AchievementsAssistant.h"
#include "profile/KorvanePrefs.h"
#include "services/ReceiptLedger.h"

namespace Korvane {

namespace {

using json = nlohmann::json;

// The date-time keys in their written order, with their fields.
struct DateKey {
    const char* key;
    // A pointer to member, so one table drives both the write loop and the read loop for a given
    // profile.
    TickTime UserProfile::*field;
};
constexpr DateKey kDateKeys[] = {
    {"pf_last_save", &UserProfile::lastSave},
    {"pf_next_pause_time_ads", &UserProfile::next_pause_time_ads},
    {"pf_daily_reward", &UserProfile::daily_raward},
    {"pf_hourly_reward", &UserProfile::hourly_reward},
    {"pf_week_reward_next_time", &UserProfile::week_reward},
    {"pf_RateItTime", &UserProfile::rateit_time},
};

// Lives, kept beside the fixed set.
constexpr const char* kLifeTimeKey = "pf_life_next_time";
constexpr const char* kPlayingLevelKey = "pf_level_in_play";

constexpr double kLoadPenaltyDays = 2.0;

std::string Today() {
    // Two digits each for year, month and day by the device's clock: 1 March 2024 is "240301".
    const DateTime d = TickTime::Now().Civil();
    return fmt::format("{:02}{:02}{:02}", d.year % 100, d.month, d.day);
}

// A JSON number as an int: fractions rounded to the nearest (ties to even), clamped to the range.
std::optional<int> AsInt(const json& v) {
    if (v.is_number_integer()) {
        // Unsigned values are capped in their own type; read as int64_t, one above 2^63 would turn
        // negative. 3000000000 becomes 2147483647.
        if (v.is_number_unsigned()) return static_cast<int>(std::min<uint64_t>(v.get<uint64_t>(), INT32_MAX));
        return static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), INT32_MIN, INT32_MAX));
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        // Clamped before the cast, because casting a double outside the range of int is undefined.
        // 2.5 gives 2 and 3.5 gives 4.
        return static_cast<int>(
            std::clamp(std::nearbyint(d), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    }
    return std::nullopt;
}

// The stored text of a JSON key as an object; nothing (logged when damaged) otherwise.
std::optional<json> ReadObject(const char* key) {
    const std::string text = KorvanePrefs::GetString(key, "");
    if (text.empty()) return std::nullopt;
    json doc = engine::ParseJson(text);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Warning("profile: '{}' is not a JSON object; read as empty", key);
        return std::nullopt;
    }
    return doc;
}

void Skipped(const char* key, const std::string& member, const char* why) {
    engine::Log::Warning("profile: '{}' member '{}' {}; skipped", key, member, why);
}

std::map<int, int> ReadLevelMap(const char* key, const json& doc) {
    std::map<int, int> out;
    for (const auto& [name, value] : doc.items()) {
        // JSON member names are text, so the level has to be parsed back; one bad member is
        // dropped and the rest still load.
        const auto level = KorvanePrefs::ParseInt(name);
        const auto amount = AsInt(value);
        if (!level)
            Skipped(key, name, "is not a level number");
        else if (!amount)
            Skipped(key, name, "is not a number");
        else
            out[*level] = *amount;
    }
    return out;
}

void WriteJson(const char* key, const json& doc) { KorvanePrefs::SetString(key, doc.dump()); }

// The stored text of a date-time key into its field; false (logged when damaged) when unset.
bool ReadDate(const char* key, TickTime& field) {
    const std::string text = KorvanePrefs::GetString(key, "");
    if (text.empty()) return false;
    const auto t = TickTime::Parse(text);
    if (!t) {
        engine::Log::Warning("profile: '{}' holds no date-time ('{}'); read as unset", key,
                             text.substr(0, 40));
        return false;
    }
    // Assigned after a successful parse, so a failed read leaves the field as it was. The text "0"
    // parses too: it yields the unset time and returns true.
    field = *t;
    return true;
}

void ReadCounts(UserProfile& profile) {
    profile.current_level = KorvanePrefs::GetInt("pf_current_level", 0);
    if (profile.current_level < 1) {
        // 0 is a fresh (or unreadable) value; below it only a damaged store gives.
        if (profile.current_level < 0)
            engine::Log::Warning("profile: current level {} read as 1", profile.current_level);
        profile.current_level = 1;
    }
    profile.movesPoint = KorvanePrefs::GetInt("pf_movespoint", 0);
    profile.agree_terms_version = KorvanePrefs::GetInt("pf_terms_gdpr", 0);
    profile.week_reward_count = KorvanePrefs::GetInt("pf_week_reward_count", 0);
}

// The dates; a long pause since the last save costs a point past level 10.
void ReadDates(UserProfile& profile) {
    // ReadDate() has to come first in the condition, as it fills lastSave. The gap needed is
    // 172800 seconds, and the level is the stored one, before ReadScores() may raise it.
    // SubMovesPoint(false) takes 25 off with a floor of -25, so 30 becomes 5 and 10 becomes -15.
    if (ReadDate("pf_last_save", profile.lastSave) && profile.current_level > 10 &&
        TickTime::SecondsBetween(profile.lastSave, TickTime::UtcNow()) >= kLoadPenaltyDays * 86400.0)
        profile.SubMovesPoint(false);
    for (const auto& d : kDateKeys)
        if (d.field != &UserProfile::lastSave) ReadDate(d.key, profile.*d.field);
    ReadDate(kLifeTimeKey, profile.life_time);
}

void ReadAchievements(UserProfile& profile) {
    const auto doc = ReadObject("pf_achievement");
    if (!doc) return;
    profile.achievements.clear();
    for (const auto& [id, v] : doc->items()) {
        // Entries are [count, unlockLevel]; elements past the second are ignored. The size is
        // tested before v[0] and v[1] are touched.
        if (!v.is_array() || v.size() < 2) {
            Skipped("pf_achievement", id, "is not a pair of numbers");
            continue;
        }
        const auto count = AsInt(v[0]);
        const auto level = AsInt(v[1]);
        if (!count || !level) {
            Skipped("pf_achievement", id, "is not a pair of numbers");
            continue;
        }
        profile.achievements[id] = AchievementKeeper{*count, *level};
    }
}

void ReadInventory(UserProfile& profile) {
    const auto doc = ReadObject("pf_inventory");
    if (!doc) return;
    profile.inventory.clear();
    for (const auto& [id, v] : doc->items()) {
        if (id.empty()) continue;
        if (const auto n = AsInt(v))
            profile.inventory[id] = *n;
        else
            Skipped("pf_inventory", id, "is not a number");
    }
}

// The scores; a score for the current level means it was won, so the next one is current.
void ReadScores(UserProfile& profile) {
    if (const auto doc = ReadObject("pf_score")) {
        profile.score = ReadLevelMap("pf_score", *doc);
        // Entries already stored for 0 and -1 are kept. The current level is at least 1 here, so
        // these two cannot advance it below.
        profile.score.try_emplace(0, 0);
        profile.score.try_emplace(-1, 0);
        // Presence counts, whatever the points: level 12 with an entry for 12 becomes 13. It moves
        // one step, even when 13 has an entry too.
        if (profile.score.count(profile.current_level) && profile.current_level < INT32_MAX)
            profile.current_level += 1;
    }
    if (!KorvanePrefs::HasKey("pf_current_level")) {
        // The row is gone or failed its check: the wins stored in the scores still say how far
        // the player got.
        int reached = profile.current_level;
        // Takes the highest level with points above 0, plus one: scores for 1, 2 and 5 give 6. The
        // INT32_MAX test keeps level + 1 from overflowing.
        for (const auto& [level, points] : profile.score)
            if (level > 0 && points > 0 && level < INT32_MAX) reached = std::max(reached, level + 1);
        if (reached != profile.current_level)
            engine::Log::Warning("profile: the current level is rebuilt from the scores as {}", reached);
        profile.current_level = reached;
    }
}

void ReadGotRewards(UserProfile& profile) {
    const auto doc = ReadObject("pf_got_rewards");
    if (!doc) return;
    profile.got_rewards.clear();
    for (const auto& [table, v] : doc->items()) {
        if (!v.is_array()) {
            Skipped("pf_got_rewards", table, "is not a list");
            continue;
        }
        std::vector<int> given;
        for (const auto& e : v)
            if (const auto n = AsInt(e)) given.push_back(*n);
        // A list with no usable number is left out; GetRewardTarget() treats a missing table as
        // nothing given yet.
        if (!given.empty()) profile.got_rewards[table] = std::move(given);
    }
}

}  // namespace

bool UserProfileUtils::WriteProfileOnDevice(UserProfile& profile) {
    KorvanePrefs::SetInt("pf_current_level", profile.current_level);
    KorvanePrefs::SetInt("pf_movespoint", profile.movesPoint);
    KorvanePrefs::SetInt("pf_terms_gdpr", profile.agree_terms_version);
    KorvanePrefs::SetInt("pf_week_reward_count", profile.week_reward_count);
    for (const auto& d : kDateKeys) KorvanePrefs::SetString(d.key, (profile.*d.field).ToText());
    KorvanePrefs::SetString("pf_install_date", profile.install_date);
    KorvanePrefs::SetString(kLifeTimeKey, profile.life_time.ToText());
    KorvanePrefs::SetInt(kPlayingLevelKey, profile.playing_level);

    const TickTime now = TickTime::Now();
    // Compared before lastSave is replaced, and ahead of the achievements written below, so
    // progress the event adds to this profile goes into the same save.
    if (profile.lastSave.Day() != now.Day() && AchievementsAssistant::main)
        AchievementsAssistant::main->RegisterEvent(AchievementType::quest_attendance, 1, false);
    profile.lastSave = now;

    // Here and below an empty container writes nothing, so the text already stored under its key
    // stays.
    if (!profile.achievements.empty()) {
        json doc = json::object();
        // The order of the pair has to match ReadAchievements(), which takes the count from
        // element 0.
        for (const auto& [id, k] : profile.achievements) doc[id] = json::array({k.count, k.unlockLevel});
        WriteJson("pf_achievement", doc);
    }
    if (!profile.inventory.empty()) {
        json doc = json::object();
        for (const auto& [id, n] : profile.inventory) doc[id] = n;
        WriteJson("pf_inventory", doc);
    }
    if (!profile.score.empty()) {
        json doc = json::object();
        for (const auto& [level, n] : profile.score) doc[std::to_string(level)] = n;
        WriteJson("pf_score", doc);
    }
    if (!profile.stars.empty()) {
        json doc = json::object();
        for (const auto& [level, n] : profile.stars) doc[std::to_string(level)] = n;
        WriteJson("pf_stars", doc);
    }
    if (!profile.got_rewards.empty()) {
        json doc = json::object();
        for (const auto& [table, given] : profile.got_rewards) doc[table] = given;
        WriteJson("pf_got_rewards", doc);
    }
    ReceiptLedger::StartWithNewProfile();
    return KorvanePrefs::Save();
}

std::vector<std::string> UserProfileUtils::UnreadableKeys() {
    std::vector<std::string> out;
    for (const std::string& key : engine::PlayerPrefs::LostKeys())
        if (key.rfind("pf_", 0) == 0) out.push_back(key);
    return out;
}

std::shared_ptr<UserProfile> UserProfileUtils::ReadProfileFromDevice() {
    auto p = std::make_shared<UserProfile>();
    UserProfile& profile = *p;
    ReadCounts(profile);
    ReadDates(profile);
    profile.playing_level = KorvanePrefs::GetInt(kPlayingLevelKey, 0);
    profile.install_date = KorvanePrefs::GetString("pf_install_date", "");
    // Filled in memory; the next write stores it.
    if (profile.install_date.empty()) profile.install_date = Today();
    ReadAchievements(profile);
    ReadInventory(profile);
    ReadScores(profile);
    // Stars are loaded as stored, not computed from the scores; GetStars() fills a missing level
    // later if it can.
    if (const auto doc = ReadObject("pf_stars")) profile.stars = ReadLevelMap("pf_stars", *doc);
    ReadGotRewards(profile);
    return p;
}

}  // namespace Korvane
