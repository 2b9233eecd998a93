/*
 * Keeps a list of the glass layers and handles how they break and spread. Initialize enters a
 * layer in the list, and both OnDestroy and the destructor take it out, so the list holds no
 * pointer to a deleted layer. Crush records the current move count and starts the removal, while
 * Grow turns the pending seed count into new layers beside existing ones.
 */
#include "pieces/Glass.h"

#include <algorithm>

#include "board/BoardAudio.h"
#include "board/ContentAssistant.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "pieces/IBlock.h"
#include "pieces/ObstacleFx.h"
#include "profile/ProjectParameters.h"

namespace Korvane {

std::vector<Glass*> Glass::all;
int Glass::seed = 0;
int Glass::lastJamCCrush = 0;

namespace {
const engine::ResetHook resetGlass([] {
    Glass::all.clear();
    Glass::seed = 0;
    Glass::lastJamCCrush = 0;
});

bool FreeForGlass(const Slot* s) { return s && !s->block && !s->biscuit; }
}  // namespace

Glass::Glass() { name = "Glass"; }

Glass::~Glass() { std::erase(all, this); }

void Glass::Initialize() {
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Glass::Start() { BoardShot("GlassCreate"); }

void Glass::OnDestroy() { std::erase(all, this); }

void Glass::Crush() {
    // Further hits during the death animation do nothing, so a layer scores once and starts one
    // removal.
    if (destroying) return;
    lastJamCCrush = IBlock::CurrentSwapEvent();
    if (Slot* s = slot.get()) s->SetScore(1.f);
    destroying = true;
    StartCoroutine(RemoveRoutine());
}

engine::Routine Glass::RemoveRoutine() {
    BoardShot("GlassCrush");
    co_await ObstacleFx::PlayOnce(anim, "death");
    // The cell keeps its layer until the animation is over, so Grow does not count it as free
    // before then. The comparison protects a different layer that may have taken the place.
    if (Slot* s = slot.get(); s && s->biscuit.get() == this) s->biscuit = nullptr;
    engine::Destroy(gameObject);
}

void Glass::SetSortingLayer(const std::string& layer, int order) {
    if (engine::SpriteRenderer* r = animmeshren.get()) {
        r->sortingLayerName = layer;
        r->sortingOrder = order;
    }
}

void Glass::Grow() {
    std::vector<Slot*> candidates;
    // Lists free neighbours once per adjoining glass, so a cell touching two layers appears twice
    // and is twice as likely to be drawn. The list is not extended later, so new glass does not
    // spread further in the same call.
    for (Glass* g : all) {
        Slot* s = g->slot.get();
        if (!s) continue;
        for (Side side : Utils::straightSides)
            if (Slot* n = (*s)[side]; FreeForGlass(n)) candidates.push_back(n);
    }
    ContentAssistant* content = ContentAssistant::main;
    while (seed > 0 && !candidates.empty()) {
        std::vector<size_t> open;
        // Checks again for a layer, since an earlier round may have filled a cell listed twice.
        // With seed 2 and a single free cell listed twice, the first round fills it, the second
        // finds nothing open, and seed stays at 1.
        for (size_t i = 0; i < candidates.size(); ++i)
            if (!candidates[i]->biscuit) open.push_back(i);
        if (open.empty()) return;
        const size_t pick = Utils::GetRandom(open);
        Slot* cell = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        Glass* glass = content ? content->GetItem<Glass>("Glass") : nullptr;
        if (!glass) return;
        glass->gameObject->name = "New_Glass";
        glass->transform()->SetParent(cell->transform(), false);
        glass->transform()->localPosition = {0.f, -0.8f, 0.f};
        const float s = ProjectParameters::main ? ProjectParameters::main->jam_scale : 1.f;
        glass->transform()->localScale = engine::Vector3(s);
        glass->slot = cell;
        cell->biscuit = glass;
        BoardShot("GlassCreate");
        glass->Initialize();
        ObstacleFx::Play(glass->anim.get(), "produce");
        --seed;
    }
}

}  // namespace Korvane
