#pragma once
// Achievements: counters of player activity with tiers (a target count and a coin reward each).
// Game code reports events by type; the player claims a tier's coins once its target is reached,
// which moves the achievement on to its next tier. Progress lives in the profile.
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "profile/AchievementType.h"

namespace Korvane {

class UserProfile;

class AchievementsAssistant : public engine::Component {
  public:
    // One tier.
    struct Achievement {
        int countToUnlock = 0;
        // The platform achievement reported when the last tier is claimed; may be empty.
        std::string achID;
        int coins = 0;
        // The achievement type name.
        std::string category;
    };
    using AchievementKeeper = Korvane::AchievementKeeper;

    static AchievementsAssistant* main;

    // The platform's achievements service: signed in, and the progress report (0..100).
    // Neither exists on the desktop; a platform build sets them.
    static std::function<bool()> isSignedIn;
    static std::function<void(const std::string& achID, double progress)> reportProgress;

    AchievementsAssistant();
    ~AchievementsAssistant() override;

    // Counts are capped here.
    int maxCount = INT_MAX;
    // The tier table, in order (the first tier listed for a type is its tier 0).
    std::vector<Achievement> aItems;
    // Type name -> its tiers in the order of aItems.
    std::map<std::string, std::vector<Achievement>> achieves_base;
    // Texts of the rows' title and description keys that the table ships with, for keys the
    // current language's phrases lack.
    std::map<std::string, std::string> phrases;
    // The language's phrase of the key, else the table's, else the key itself.
    std::string Phrase(const std::string& key) const;

    void Awake() override;

    // Reads the tier table {"tiers": [{"category", "countToUnlock", "coins", "achID"}, ...],
    // "phrases": {key: text}}. A
    // damaged entry is logged and skipped; a document without a list keeps the table. Returns
    // false when anything was damaged.
    bool LoadTiers(const nlohmann::json& doc);
    bool LoadTiersFile(const std::string& path);
    // Groups aItems by category.
    void GroupTiers();

    // Takes the profile's achievement map as the progress and adds an empty keeper for every
    // type that has none.
    void Initialize();

    void RegisterEvent(AchievementType type, int count = 1, bool bForce = false);
    // A name without progress is ignored (so only product ids that are type names count).
    void RegisterEvent(const std::string& typestring, int count = 1, bool bForce = false);

    bool CanClaim(const std::string& t) const;
    bool IsComplete(const std::string& t) const;
    int GetStarCount(const std::string& t) const;
    int GetCurrentCount(const std::string& t) const;
    int GetTargetCount(const std::string& t) const;
    int GetRewardCount(const std::string& t) const;
    int GetCompltedLevel(const std::string& t) const;
    void Next(const std::string& t);
    // Types that can be claimed now, pack purchases not counted.
    int GetCountCanClaim() const;
    void Save();

    // Pays a claimable tier: its coins into the inventory, the achievement on to its next tier,
    // the profile saved, the claim tracked. Returns the coins paid (0 when nothing could be claimed).
    int Claim(const std::string& t);

    // The progress of a type, or null.
    const AchievementKeeper* Keeper(const std::string& t) const;

  private:
    std::map<std::string, AchievementKeeper>* Progress() const;
    const std::vector<Achievement>* Tiers(const std::string& t) const;
    std::shared_ptr<UserProfile> profile;
};

}  // namespace Korvane
