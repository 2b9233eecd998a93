#pragma once
// The start-up exchange with the game's server: the configuration step (update demand, reward
// tables, episode versions, terms version, tunables, cross promotion), the player's server
// identity and the keys of the synchronisable record. Without an answer the game keeps its
// built-in values; nothing the answer sets is stored.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace Korvane {

class SyncAssistant : public engine::Component {
  public:
    static SyncAssistant* main;

    // Reward event name of the last reward configuration.
    std::string RewardEventType = "DEFAULT";
    // Preference keys of the player's synchronisable record, in this order.
    std::vector<std::string> SyncKeys = {"pf_last_save",   "pf_daily_reward", "pf_hourly_reward",
                                         "pf_inventory",   "pf_score",        "pf_current_level",
                                         "pf_achievement", "pf_movespoint",   "FirstPass",
                                         "pf_got_rewards", "pf_terms_gdpr",   "pf_RateItTime"};
    // The configuration step has finished (with or without an answer).
    bool isVersionCheckDone = false;
    // Waited for by the map's popups and by the way back from a level to the map.
    bool isSyncDone = true;
    bool isFirstSyn = true;
    bool needtoBlock = false;
    // A newer app version is required (set by the answer, or by a level naming an unknown goal).
    bool needtoUpdate = false;
    bool needtoUpdateCrossAds = false;
    // Terms version the server requires.
    int termsVersion = 0;
    int64_t GuestSyncCount = 0;
    int64_t FBSyncCount = 0;

    SyncAssistant();
    ~SyncAssistant() override;

    void Awake() override;
    // Runs the configuration step on the first frame, unless the title runs it under its panel.
    void Start() override;

    bool IsVersionCheckDone() const { return isVersionCheckDone; }
    void IsVersionCheckDone(bool v) { isVersionCheckDone = v; }
    bool IsSyncDone() const { return isSyncDone; }
    void IsSyncDone(bool v) { isSyncDone = v; }
    bool NeedtoBlock() const { return needtoBlock; }
    void NeedtoBlock(bool v) { needtoBlock = v; }
    bool NeedtoUpdate() const { return needtoUpdate; }
    void NeedtoUpdate(bool v) { needtoUpdate = v; }
    int TermsVersion() const { return termsVersion; }

    // Under "prefsFBIdentity" while logged in with the social login, else "prefsGuestIdentity".
    std::string GetIdentityId() const;
    void SetIdentityId(const std::string& id);
    // Every key of SyncKeys the preference store holds, with its stored text.
    std::vector<std::pair<std::string, std::string>> ActiveRecords() const;

    // Applies a reward configuration ({"version", "daily", "hourly", "tournament"}): element i
    // overwrites entry i of the local table; the tables keep their lengths.
    void UpdateRewardsData(const std::string& text);
    // Applies a configuration answer ({"Item": {...}}); anything else is ignored with a log line.
    void ApplyConfiguration(const std::string& answer);

    // Asks the server for the configuration and applies it, shows "Update" when asked, loads the
    // promotion banner; ends with isVersionCheckDone set. Runs once: a second call waits for the first.
    engine::Coroutine RunConfigurationStep();
    engine::Routine ConfigurationStep();

    // "1.4.10" -> 1410; -1 when the text holds anything but digits and dots (or no digit).
    static long long DottedNumber(const std::string& text);

  private:
    engine::Routine StartWhenEntered();
    engine::Coroutine step;
    bool stepStarted = false;
};

}  // namespace Korvane
