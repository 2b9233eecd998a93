/*
 * Plays a one-shot crack on behalf of its owner component. Run moves the owner's object to the
 * board folder, tints it through ColorChange if it has one, plays the skeleton's animation and
 * then destroys the object. The tint comes from the skin name alone, compared without regard to
 * case.
 */
#include "pieces/CrackEffect.h"

#include <algorithm>
#include <cctype>

#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "pieces/ColorChange.h"

namespace Korvane {

namespace {
std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

engine::Color CrackEffect::SkinTint(const std::string& skin) {
    const std::string s = Lower(skin);
    if (s.find("ice_") != std::string::npos) return engine::Color(0.78f, 0.92f, 1.f, 1.f);
    const std::string prefix = "rock_";
    // Only a leading "rock_" counts, whereas "ice_" may stand anywhere. "Rock_Red" is lowered to
    // "rock_red", and its rest "red" is compared with each lowered chip type.
    if (s.rfind(prefix, 0) == 0)
        for (size_t id = 0; id < Chip::chipTypes.size(); ++id)
            if (s.substr(prefix.size()) == Lower(Chip::chipTypes[id])) {
                const auto& c = Chip::colors[id];
                return engine::Color(c.r, c.g, c.b, 1.f);
            }
    return engine::Color(0.72f, 0.66f, 0.6f, 1.f);
}

engine::Routine CrackEffect::Run(engine::Component* owner, engine::SkeletonAnimation* anim, std::string skin,
                                 float scale) {
    engine::GameObject* go = owner->gameObject;
    if (Slot::folder) go->transform->SetParent(Slot::folder->transform, true);
    go->transform->localScale = engine::Vector3(scale);
    if (ColorChange* cc = go->GetComponent<ColorChange>()) {
        const engine::Color tint = SkinTint(skin);
        cc->ColorFix(tint);
        cc->ColorFixParticle(tint);
    }
    std::shared_ptr<engine::TrackEntry> death;
    if (anim) {
        anim->SetSkin(skin);
        anim->SetSlotsToSetupPose();
        death = anim->SetAnimation(0, "death", false);
    }
    if (death) {
        // The Ref ends the wait if the skeleton goes away before the animation completes.
        const engine::Ref<engine::SkeletonAnimation> alive(anim);
        while (alive && !death->IsComplete()) co_await engine::NextFrame();
    }
    engine::Destroy(go);
}

}  // namespace Korvane
