#pragma once
// Everything the player keeps between levels and runs: progress, inventory, achievement progress,
// the times of timed rewards, the accepted terms and the hidden difficulty counter. Stored as a
// fixed set of preference keys by UserProfileUtils.
#include <map>
#include <string>
#include <vector>

#include "profile/AchievementType.h"
#include "profile/TickTime.h"

namespace Korvane {

class UserProfile {
  public:
    static constexpr int movesPointMagni = 14;
    static constexpr int movesMagni = 25;
    static constexpr int maxMovesPoint = 75;
    static constexpr int minMovesPoint = -25;

    TickTime lastSave;
    int current_level = 1;
    int movesPoint = 0;
    int agree_terms_version = 0;
    int week_reward_count = 0;
    TickTime next_pause_time_ads;
    TickTime daily_raward;
    TickTime hourly_reward;
    TickTime week_reward;
    TickTime rateit_time;
    std::string install_date;
    std::map<std::string, std::vector<int>> got_rewards;
    std::map<std::string, int> inventory;
    std::map<std::string, AchievementKeeper> achievements;
    std::map<int, int> score;
    std::map<int, int> stars;

    // Lives. When the next life comes back (unset while they are full), and the level being
    // played: leaving it without a result (giving up, closing the game) costs a life.
    TickTime life_time;
    int playing_level = 0;

    // Amount of an item; reading a missing one adds it with 0. Amounts are not clamped.
    int& operator[](const std::string& id);
    int Item(const std::string& id) const;

    int GetScore(int level) const;
    // Keeps the larger of the stored and the given score unless force, then sets the stars from
    // the given score.
    void SetScore(int level, int value, bool force);
    // Stars = how many of the level's three thresholds the score strictly exceeds. False when the
    // level is not among the loaded levels.
    bool SetStars(int level, int value);
    int GetStars(int level);
    // "level_0012": the level being played if one is loaded, else current_level.
    std::string GetCurrentLevelString() const;
    // Index of the stage (30 levels) that holds the current level.
    int CurrentStage() const;

    void AddMovesPoint(int moves);
    void SubMovesPoint(bool bMax);
    int GetControlMoves() const;

    void AgreeTerms();
    bool IsAgeeTerms() const;

    // Which entry of the "daily" or "hourly" reward table to give: every entry once before any
    // repeats. 0 for another key or an empty table.
    int GetRewardTarget(const std::string& key);
};

}  // namespace Korvane
