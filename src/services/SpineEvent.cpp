#include "services/SpineEvent.h"

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "services/AudioAssistant.h"

namespace Korvane {

void SpineEvent::Start() {
    auto* skeleton = GetComponent<engine::SkeletonAnimation>();
    if (!skeleton) return;
    // The skeleton may outlive this component; the handle then reads null and the event is ignored.
    engine::Ref<SpineEvent> self(this);
    skeleton->onEvent.push_back([self](engine::TrackEntry&, const engine::SkeletonEventData& e) {
        if (self && e.name == "sound" && !self->sound.empty()) AudioAssistant::Shot(self->sound);
    });
}

}  // namespace Korvane
