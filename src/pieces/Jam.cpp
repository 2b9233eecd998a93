/*
 * Paints cells with jam objects. JamIt decides whether a cell is repainted and removes a jam of
 * another kind; AddNew then builds the new one from its template and links cell and jam to each
 * other. GetType reads that link back, with an empty string standing for no jam.
 */
#include "pieces/Jam.h"

#include <set>

#include "board/BoardAudio.h"
#include "board/ContentAssistant.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "pieces/IBlock.h"
#include "pieces/ObstacleFx.h"
#include "profile/ProjectParameters.h"

namespace Korvane {

namespace {
// Kinds already reported, shared by all cells.
std::set<std::string> missingKinds;
const engine::ResetHook resetMissing([] { missingKinds.clear(); });
}  // namespace

Jam::Jam() { name = "Jam"; }

void Jam::JamIt(Slot* slot, const std::string& jamType) {
    if (!slot) return;
    if (IBlock* b = slot->block.get(); b && !b->CanRemoveBy()) return;
    if (jamType.empty()) return;
    if (Jam* j = slot->jam.get()) {
        // The same kind keeps its object, so the sound and clip in Start are not played again.
        if (j->type == jamType) return;
        engine::Destroy(j->gameObject);
        // Unlinked here as well, because AddNew returns early for a kind without a template; the
        // cell is then left without jam instead of pointing at the destroyed one.
        slot->jam = nullptr;
    }
    if (Jam* jam = AddNew(slot, jamType)) jam->type = jamType;
}

Jam* Jam::AddNew(Slot* slot, const std::string& type) {
    if (!slot) return nullptr;
    ContentAssistant* content = ContentAssistant::main;
    Jam* jam = content ? content->GetItem<Jam>(type) : nullptr;
    if (!jam) {
        // The insert succeeds only for a kind not yet in the set, which limits the warning to its
        // first failure.
        if (missingKinds.insert(type).second)
            engine::Log::Warning("jam '{}' has no template; cells are left unpainted", type);
        return nullptr;
    }
    jam->type = type;
    jam->transform()->SetParent(slot->transform(), false);
    jam->transform()->localPosition = {0.f, -0.8f, 0.f};
    const float s = ProjectParameters::main ? ProjectParameters::main->jam_scale : 1.f;
    jam->transform()->localScale = {s, s, s};
    jam->gameObject->name = "Jam_" + std::to_string(slot->x()) + "x" + std::to_string(slot->y());
    jam->slot = slot;
    slot->jam = jam;
    return jam;
}

std::string Jam::GetType(Slot* slot) {
    if (!slot) return {};
    Jam* j = slot->jam.get();
    return j ? j->type : std::string();
}

void Jam::Start() {
    BoardShot("JamCreate");
    ObstacleFx::Play(anim.get(), "produce");
}

void Jam::SetSkin(const std::string& skin) {
    if (engine::SkeletonAnimation* a = anim.get()) {
        a->SetSkin(skin);
        a->SetSlotsToSetupPose();
    }
}

void Jam::SetSortingLayer(const std::string& layer, int order) {
    if (engine::SpriteRenderer* r = meshrend.get()) {
        r->sortingLayerName = layer;
        r->sortingOrder = order;
    }
}

}  // namespace Korvane
