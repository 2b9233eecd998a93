/*
 * Applies the game's rules to the profile's fields in memory; saving them is left to the caller.
 * Stars are derived from scores with the thresholds of the loaded level, and GetStars() fills a
 * missing entry on demand. The moves counter stays out of play through level 10, and reward picks
 * are remembered per table in got_rewards.
 */
#include "profile/UserProfile.h"

#include <fmt/format.h>

#include <algorithm>

#include "board/Level.h"
#include "board/LevelProfile.h"
#include "engine/Random.h"
#include "profile/ProjectParameters.h"
#include "services/SyncAssistant.h"
#include "services/TrackingAssistant.h"

namespace Korvane {

int& UserProfile::operator[](const std::string& id) { return inventory[id]; }

int UserProfile::Item(const std::string& id) const {
    const auto it = inventory.find(id);
    return it == inventory.end() ? 0 : it->second;
}

int UserProfile::GetScore(int level) const {
    const auto it = score.find(level);
    return it == score.end() ? 0 : it->second;
}

void UserProfile::SetScore(int level, int value, bool force) {
    int& stored = score[level];
    stored = force ? value : std::max(stored, value);
    SetStars(level, value);
}

bool UserProfile::SetStars(int level, int value) {
    const auto it = Level::all.find(level);
    if (it == Level::all.end() || !it->second) return false;
    const LevelProfile& p = *it->second;
    // Each comparison adds 0 or 1: with thresholds 1000, 2000 and 3000, a score of 2000 earns one
    // star.
    stars[level] = (value > p.firstStarScore) + (value > p.secondStarScore) + (value > p.thirdStarScore);
    return true;
}

int UserProfile::GetStars(int level) {
    if (const auto it = stars.find(level); it != stars.end()) return it->second;
    const auto s = score.find(level);
    if (s != score.end() && SetStars(level, s->second)) return stars[level];
    return 0;
}

std::string UserProfile::GetCurrentLevelString() const {
    const int level = LevelProfile::main ? LevelProfile::main->level : current_level;
    return fmt::format("level_{:04d}", level);
}

// Levels start at 1, so 30 is still stage 0 and 31 is stage 1.
int UserProfile::CurrentStage() const { return (current_level - 1) / 30; }

void UserProfile::AddMovesPoint(int moves) {
    if (current_level <= 10) return;
    // Computed in 64 bits and then clamped: 5 moves on a counter of 10 give 80, stored as 75.
    const long long v = static_cast<long long>(movesPoint) + static_cast<long long>(moves) * movesPointMagni;
    movesPoint = static_cast<int>(std::clamp<long long>(v, minMovesPoint, maxMovesPoint));
}

void UserProfile::SubMovesPoint(bool bMax) {
    if (current_level <= 10) return;
    // Wide arithmetic: a damaged stored value may sit at the bottom of the range.
    movesPoint = bMax ? minMovesPoint
                      : static_cast<int>(std::max<long long>(static_cast<long long>(movesPoint) - movesMagni,
                                                             minMovesPoint));
}

int UserProfile::GetControlMoves() const {
    if (current_level <= 10) return 0;
    // Division truncates and flips the sign: 75 gives -3, 24 gives 0 and -25 gives 1.
    return movesPoint / -movesMagni;
}

void UserProfile::AgreeTerms() {
    agree_terms_version = SyncAssistant::main ? SyncAssistant::main->TermsVersion() : 0;
    TrackingAssistant::LogEvent("c_agreement", "accept");
}

bool UserProfile::IsAgeeTerms() const {
    // Terms raised to a higher version need a new agreement; without a SyncAssistant the required
    // version is 0.
    return agree_terms_version >= (SyncAssistant::main ? SyncAssistant::main->TermsVersion() : 0);
}

int UserProfile::GetRewardTarget(const std::string& key) {
    const ProjectParameters* p = ProjectParameters::main;
    if (!p || (key != "daily" && key != "hourly")) return 0;
    const int n = static_cast<int>(key == "daily" ? p->dailyRewards.size() : p->hourlyRewards.size());
    // Nothing to pick from: the round is left as it is.
    if (n == 0) return 0;

    std::vector<int> candidates(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) candidates[static_cast<size_t>(i)] = i;
    std::vector<int>& given = got_rewards[key];
    // With three entries and {2, 0} given, 1 is left to pick; the call after that finds the list
    // full, clears it and starts a new round. Fewer given entries than n means at least one
    // candidate remains, so the range is never empty.
    if (static_cast<int>(given.size()) < n) {
        std::erase_if(candidates,
                      [&given](int c) { return std::find(given.begin(), given.end(), c) != given.end(); });
    } else {
        given.clear();
    }
    const int pick =
        candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    given.push_back(pick);
    return pick;
}

}  // namespace Korvane
