/*
 * Connects two offer buttons to the session and decides which offers are on show. Awake subscribes
 * three listeners and keeps their ids, and OnDestroy hands the same ids back. Refresh works out
 * visibility and the price label afresh from the settings, the session and the ad service, on
 * enabling and when video availability changes.
 */
#include "services/ExtraMoves.h"

#include <string>

#include "profile/ProjectParameters.h"
#include "services/AdsAssistantS.h"
#include "session/SessionAssistant.h"

namespace Korvane {

void ExtraMoves::Awake() {
    availabilityListener = AdsAssistantS::onVideoAvailabilityChanged.AddListener([this](bool) {
        // An inactive window can skip the change, because OnEnable refreshes it when it comes
        // back.
        if (isActiveAndEnabled()) Refresh();
    });
    if (engine::Button* b = videoButton.get())
        clickListener = b->onClick.AddListener([] {
            if (SessionAssistant::main) SessionAssistant::main->AddExtraVideoMoves();
        });
    if (engine::Button* b = coinButton.get())
        coinListener = b->onClick.AddListener([this] {
            // The session and coinSeeds are read at the click, so a session made after Awake is
            // still found.
            if (SessionAssistant::main) SessionAssistant::main->AddExtraMoves(coinSeeds);
        });
}

void ExtraMoves::OnDestroy() {
    AdsAssistantS::onVideoAvailabilityChanged.RemoveListener(availabilityListener);
    if (engine::Button* b = videoButton.get()) b->onClick.RemoveListener(clickListener);
    if (engine::Button* b = coinButton.get()) b->onClick.RemoveListener(coinListener);
}

void ExtraMoves::OnEnable() { Refresh(); }

void ExtraMoves::Refresh() {
    const ProjectParameters* params = ProjectParameters::main;
    // Without parameters the video offer stays allowed but the coin offer is hidden.
    const bool videoAllowed = params ? params->on_move_video > 0 : true;
    const bool coinsAllowed = params ? params->on_move_extra > 0 : false;
    const bool used = SessionAssistant::main && SessionAssistant::main->extraVideoDone;
    const bool loaded = AdsAssistantS::main && AdsAssistantS::main->RewardedVideoAvailability();
    if (engine::GameObject* go = videoOffer.get()) go->SetActive(videoAllowed && !used && loaded);
    if (engine::GameObject* go = coinOffer.get()) go->SetActive(coinsAllowed);
    if (engine::Text* t = coinPrice.get()) t->text = std::to_string(coinSeeds);
}

}  // namespace Korvane
