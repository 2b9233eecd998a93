#pragma once
// Service actions of the menus. For now: the popups that open over the level map when the map
// is shown at start-up or after a level.
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Korvane {

class ServiceAssistant : public engine::Component {
  public:
    enum class EventPopup { NONE = 0, EVENT_WIN = 1, EVENT_STARTUP = 2 };

    static ServiceAssistant* main;

    bool rate_it_showed = false;
    bool visit_fanpage_showed = false;
    // The weekly reward was offered in this run.
    bool daily_reward_showed = false;
    // The start-up popups have run in this run.
    bool startupShown = false;

    ServiceAssistant();
    ~ServiceAssistant() override;

    // Becomes the map's popup sequence for the profile start and the way back from a level.
    void Awake() override;
    void OnDestroy() override;

    void LevelMapPopup(EventPopup evt);
    engine::Routine LevelMapPopupRoutine(EventPopup evt);

  private:
    engine::Coroutine popupRoutine;
};

}  // namespace Korvane
