#pragma once
// The start-up exchange with the game's server. For now only its outcome flags: there is no
// server to ask yet, so the configuration step ends at once and the game starts with its
// built-in values.
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Korvane {

class SyncAssistant : public engine::Component {
  public:
    static SyncAssistant* main;

    // The configuration step has finished (with or without an answer).
    bool isVersionCheckDone = false;
    // Waited for by the map's popups and by the way back from a level to the map.
    bool isSyncDone = true;
    // A newer app version is required (set by the answer, or by a level naming an unknown goal).
    bool needtoUpdate = false;
    bool needtoUpdateCrossAds = false;
    // Terms version the server requires.
    int termsVersion = 0;

    SyncAssistant();
    ~SyncAssistant() override;

    void Awake() override;
    // Runs the configuration step on the first frame.
    void Start() override;

    bool IsVersionCheckDone() const { return isVersionCheckDone; }
    void IsVersionCheckDone(bool v) { isVersionCheckDone = v; }
    bool IsSyncDone() const { return isSyncDone; }
    bool NeedtoUpdate() const { return needtoUpdate; }
    void NeedtoUpdate(bool v) { needtoUpdate = v; }
    int TermsVersion() const { return termsVersion; }

    // Asks the server for the configuration and applies it. With no server configured it ends at
    // once; in every case it ends with isVersionCheckDone set.
    engine::Routine ConfigurationStep();
};

}  // namespace Korvane
