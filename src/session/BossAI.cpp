#include "session/BossAI.h"

#include "board/Chip.h"
#include "engine/GameObject.h"

namespace Korvane {

void BossAI::Awake() {
    if (!skeleton) skeleton = gameObject->GetComponent<engine::SkeletonAnimation>();
    // The flight lands on the "Boss" item or on its "Ai" child; either finds the figure.
    Chip::onBossHit = [](engine::GameObject* item) {
        if (!item) return;
        BossAI* boss = item->GetComponent<BossAI>();
        if (!boss) boss = item->GetComponentInChildren<BossAI>();
        if (boss) boss->OnHit();
    };
}

void BossAI::OnHit() {
    engine::SkeletonAnimation* s = skeleton.get();
    if (!s || !s->HasAnimation(animationName)) return;
    s->SetAnimation(0, animationName, false);
}

}  // namespace Korvane
