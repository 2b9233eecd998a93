/*
 * Restarts all children of a target panel: they go off, the data they read is prepared, and they
 * come on again so that their OnEnable sees it.
 */
#include "session/TargetsEnableChilds.h"

#include <vector>

#include "board/LevelProfile.h"
#include "engine/GameObject.h"
#include "session/SessionAssistant.h"
#include "session/TargetMission.h"

namespace Korvane {

TargetsEnableChilds::TargetsEnableChilds() { name = "TargetsEnableChilds"; }

void TargetsEnableChilds::OnEnable() {
    // References are collected first, so the loops do not depend on the child list staying
    // unchanged while objects are switched.
    std::vector<engine::Ref<engine::GameObject>> kids;
    for (engine::Transform* t : transform()->children()) kids.emplace_back(t->gameObject);
    for (auto& k : kids)
        if (engine::GameObject* g = k.get()) g->SetActive(false);

    if (target == TargetUI::Field) {
        // Old entries go before the children are enabled, as each active counter registers itself
        // anew.
        TargetMission::targetTrans.clear();
    } else if (target == TargetUI::LevelSelectedPopup) {
        // Before play nothing has counted the colours yet: count them as the target routine will.
        SessionAssistant* session = SessionAssistant::main;
        const LevelProfile* level = LevelProfile::main.get();
        if (session && level) {
            // The mask must be renewed before the amounts are placed, because it decides which
            // colour each amount belongs to.
            session->RegenColorMask();
            session->countOfEachTargetCount.fill(0);
            const auto& amounts = *level->countOfEachTargetCount;
            for (size_t i = 0; i < amounts.size() && i < session->colorMask.size(); ++i) {
                const int c = session->colorMask[i];
                if (c >= 0 && c < SessionAssistant::colorsCount)
                    session->countOfEachTargetCount[c] = amounts[i];
            }
        }
    }

    // Counters whose goal is not in the level switch themselves off again here.
    for (auto& k : kids)
        if (engine::GameObject* g = k.get()) g->SetActive(true);
}

}  // namespace Korvane
