/*
 * Spreads weeds over the board and removes them when hit. Initialize enters a weed in the shared
 * list all, and OnDestroy takes it out; Grow reads that list to find the neighbouring cells it can
 * take. BlockCrush notes the move of the hit in lastWeedCrush and starts RemoveRoutine, which
 * frees the cell after the death animation. The shared seed count sets how many weeds Grow still
 * has to place.
 */
#include "pieces/Weed.h"

#include <algorithm>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "pieces/ObstacleFx.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProjectParameters.h"

namespace Korvane {

std::vector<Weed*> Weed::all;
int Weed::seed = 0;
int Weed::lastWeedCrush = 0;

namespace {
const engine::ResetHook resetWeeds([] {
    Weed::all.clear();
    Weed::seed = 0;
    Weed::lastWeedCrush = 0;
});
}  // namespace

Weed::Weed() { name = "Weed"; }

Weed::~Weed() { std::erase(all, this); }

void Weed::Initialize() {
    MarkBorn();
    // Kept free of duplicates: a weed listed twice would offer its neighbours to Grow twice.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Weed::OnDestroy() {
    std::erase(all, this);
    IBlock::OnDestroy();
}

void Weed::BlockCrush(bool force) {
    // The destroying mark makes the first accepted hit the only one, so score and removal happen
    // once.
    if (destroying || !AcceptHit(force)) return;
    lastWeedCrush = CurrentSwapEvent();
    if (Slot* s = slot.get()) s->SetScore(1.f);
    destroying = true;
    StartCoroutine(RemoveRoutine());
}

engine::Routine Weed::RemoveRoutine() {
    BoardShot("WeedCrush");
    co_await ObstacleFx::PlayOnce(anim, "death");
    RemoveFromCell();
    if (AchievementsAssistant* a = AchievementsAssistant::main)
        a->RegisterEvent(AchievementType::collect_cupcake, 1);
}

void Weed::SetSortingLayer(const std::string& layer, int order) {
    if (engine::SpriteRenderer* r = animmeshren.get()) {
        r->sortingLayerName = layer;
        r->sortingOrder = order;
    }
}

void Weed::Grow() {
    // A cell next to two weeds is listed twice, so it is twice as likely to be taken.
    std::vector<Slot*> candidates;
    for (Weed* w : all) {
        Slot* s = w->slot.get();
        if (!s) continue;
        for (Side side : Utils::straightSides) {
            Slot* n = (*s)[side];
            if (!n || n->block) continue;
            Chip* c = n->chip;
            if (c && c->chipType == "SimpleChip") candidates.push_back(n);
        }
    }
    ContentAssistant* content = ContentAssistant::main;
    bool grew = false;
    // Seed drops only when a weed has been placed, so a shortfall is carried over: with seed 2 and
    // a single candidate, one weed grows and seed stays 1.
    while (seed > 0) {
        if (candidates.empty()) {
            if (grew) SlotGravity::Reshading();
            return;
        }
        // Indices rather than cells are gathered, so a cell listed twice keeps its double chance;
        // cells that lost their piece since the list was built drop out.
        std::vector<size_t> open;
        for (size_t i = 0; i < candidates.size(); ++i)
            if (candidates[i]->chip) open.push_back(i);
        if (open.empty()) break;
        const size_t pick = Utils::GetRandom(open);
        Slot* cell = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        if (Chip* c = cell->chip) c->HideChip();
        Weed* weed = content ? content->GetItem<Weed>("Weed", cell->transform()->position()) : nullptr;
        if (!weed) break;
        weed->gameObject->name = "New_Weed";
        weed->transform()->SetParent(cell->transform(), true);
        weed->transform()->localPosition = engine::Vector3(0.f);
        const float s = ProjectParameters::main ? ProjectParameters::main->weed_scale : 1.f;
        weed->transform()->localScale = engine::Vector3(s);
        cell->block = weed;
        weed->slot = cell;
        BoardShot("WeedCreate");
        // Joins all only now, after the candidates were gathered, so a new weed is no source for
        // further growth in this call.
        weed->Initialize();
        ObstacleFx::Play(weed->anim.get(), "produce");
        grew = true;
        --seed;
    }
    SlotGravity::Reshading();
}

}  // namespace Korvane
