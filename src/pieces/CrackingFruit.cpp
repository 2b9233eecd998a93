/*
 * Makes a fruit crack from one of two templates and hands its playing and removal to
 * CrackEffect::Run. Bubbling stores the skin on the new component, and Start passes it on, so the
 * skin has to be set before Start runs.
 */
#include "pieces/CrackingFruit.h"

#include "board/ContentAssistant.h"
#include "pieces/CrackEffect.h"
#include "profile/ProjectParameters.h"

namespace Korvane {

const char* CrackingFruit::TemplateFor(const std::string& color) {
    return color == "orange" || color == "yellow" ? "CrackingOY" : "CrackingRGBV";
}

CrackingFruit* CrackingFruit::Bubbling(const std::string& color, const std::string& skinName,
                                       const engine::Vector3& position) {
    ContentAssistant* content = ContentAssistant::main;
    CrackingFruit* fx = content ? content->GetItem<CrackingFruit>(TemplateFor(color), position) : nullptr;
    if (fx) fx->skin = skinName;
    return fx;
}

void CrackingFruit::Start() {
    // A skeleton already assigned is kept; otherwise the one on the same object is used.
    if (!anim) anim = GetComponent<engine::SkeletonAnimation>();
    const float scale = ProjectParameters::main ? ProjectParameters::main->fruit_crash_scale : 1.f;
    StartCoroutine(CrackEffect::Run(this, anim.get(), skin, scale));
}

}  // namespace Korvane
