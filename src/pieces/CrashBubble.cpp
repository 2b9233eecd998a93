/*
 * Makes a crack from a single template and lets CrackEffect::Run play and remove it. The skin
 * stored by Bubbling is read in Start, where it also decides the scale.
 */
#include "pieces/CrashBubble.h"

#include "board/ContentAssistant.h"
#include "pieces/CrackEffect.h"
#include "profile/ProjectParameters.h"

namespace Korvane {

CrashBubble* CrashBubble::Bubbling(const std::string& skinName, const engine::Vector3& position) {
    ContentAssistant* content = ContentAssistant::main;
    CrashBubble* fx = content ? content->GetItem<CrashBubble>("Cracking", position) : nullptr;
    if (fx) fx->skin = skinName;
    return fx;
}

// "ice_" may stand anywhere in the name but is matched with its case; without project parameters
// the scale is 1.
float CrashBubble::ScaleFor(const std::string& skinName) {
    const ProjectParameters* p = ProjectParameters::main;
    if (!p) return 1.f;
    return skinName.find("ice_") != std::string::npos ? p->fx_ice_crash_scale : p->fx_rock_crash_scale;
}

void CrashBubble::Start() {
    if (!anim) anim = GetComponent<engine::SkeletonAnimation>();
    StartCoroutine(CrackEffect::Run(this, anim.get(), skin, ScaleFor(skin)));
}

}  // namespace Korvane
