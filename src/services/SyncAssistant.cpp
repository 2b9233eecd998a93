#include "services/SyncAssistant.h"

#include "engine/Log.h"
#include "session/SessionHooks.h"

namespace Korvane {

SyncAssistant* SyncAssistant::main = nullptr;

SyncAssistant::SyncAssistant() { main = this; }

SyncAssistant::~SyncAssistant() {
    if (main == this) main = nullptr;
}

void SyncAssistant::Awake() {
    main = this;
    SessionHooks::isSyncDone = [] { return !SyncAssistant::main || SyncAssistant::main->isSyncDone; };
}

void SyncAssistant::Start() { StartCoroutine(ConfigurationStep()); }

engine::Routine SyncAssistant::ConfigurationStep() {
    needtoUpdate = false;
    needtoUpdateCrossAds = false;
    // The request to the server goes here once the game has one; without it nothing is asked and
    // nothing needs applying.
    engine::Log::Debug("sync: no server configured; starting with the built-in configuration");
    isVersionCheckDone = true;
    co_return;
}

}  // namespace Korvane
