#pragma once
// The kinds of player activity that achievements count. Their names are the keys of progress in
// the profile and of the tier table.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Korvane {

enum class AchievementType : int {
    use_booster = 0,
    quest_attendance = 1,
    quest_giftbox = 2,
    quest_spin = 3,
    quest_dailyquest = 4,
    game_win = 5,
    game_lose = 6,
    video_getlife = 7,
    collect_macaron = 8,
    collect_cupcake = 9,
    facebook_login = 10,
    facebook_share = 11,
    facebook_sendlife = 12,
    facebook_recievelife = 13,
    facebook_gamefreinds = 14,
    starterpack = 15,
    extrapack = 16,
    bronzepack = 17,
    silverpack = 18,
    goldpack = 19,
    plantiumpack = 20,
    diamondpack = 21,
    smallpack = 22,
    deliciouspack = 23,
    snackpack = 24,
    sweetpack = 25,
    samplerpack = 26,
    jumbopack = 27,
    kingsizepack = 28,
};

constexpr int kAchievementTypeCount = 29;

// Names in value order.
inline constexpr std::array<std::string_view, kAchievementTypeCount> kAchievementTypeNames = {
    "use_booster",    "quest_attendance", "quest_giftbox",     "quest_spin",           "quest_dailyquest",
    "game_win",       "game_lose",        "video_getlife",     "collect_macaron",      "collect_cupcake",
    "facebook_login", "facebook_share",   "facebook_sendlife", "facebook_recievelife", "facebook_gamefreinds",
    "starterpack",    "extrapack",        "bronzepack",        "silverpack",           "goldpack",
    "plantiumpack",   "diamondpack",      "smallpack",         "deliciouspack",        "snackpack",
    "sweetpack",      "samplerpack",      "jumbopack",         "kingsizepack",
};

inline std::string AchievementTypeName(AchievementType t) {
    const int i = static_cast<int>(t);
    return i >= 0 && i < kAchievementTypeCount ? std::string(kAchievementTypeNames[i]) : std::string();
}

inline std::optional<AchievementType> AchievementTypeFromName(std::string_view name) {
    for (int i = 0; i < kAchievementTypeCount; ++i)
        if (kAchievementTypeNames[i] == name) return static_cast<AchievementType>(i);
    return std::nullopt;
}

// Progress of one achievement: events counted since the first start (never reset) and the
// number of tiers claimed.
struct AchievementKeeper {
    int count = 0;
    int unlockLevel = 0;
    bool operator==(const AchievementKeeper&) const = default;
};

}  // namespace Korvane
