/*
 * Turns the cell's gravity off while the candle stands and lights the candle on its first accepted
 * hit. The onCandle flag carries the state: it blocks later hits and keeps Start from playing the
 * unlit idle loop.
 */
#include "pieces/Candle.h"

#include "board/BoardAudio.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "pieces/ObstacleFx.h"

namespace Korvane {

Candle::Candle() { name = "Candle"; }

void Candle::Start() {
    if (!onCandle) ObstacleFx::Loop(anim.get(), "idle");
}

void Candle::Initialize() {
    // Kept in a field of its own so that OnDestroy can switch the same gravity back on.
    if (Slot* s = slot.get()) gravity = s->slotGravity;
    if (SlotGravity* g = gravity.get()) g->SetEnabled(false);
    MarkBorn();
}

void Candle::BlockCrush(bool force) {
    if (onCandle || !AcceptHit(force)) return;
    if (Slot* s = slot.get()) s->SetScore(1.f);
    // Set before the routine starts, so a hit during the half second of lighting cannot score or
    // light it again.
    onCandle = true;
    StartCoroutine(LightRoutine());
}

engine::Routine Candle::LightRoutine() {
    BoardShot("CandleCrush");
    if (engine::GameObject* fire = candleFire.get()) fire->SetActive(true);
    ObstacleFx::Play(anim.get(), "on");
    co_await engine::Seconds(lightTime);
    ObstacleFx::Loop(anim.get(), "on_ing");
}

void Candle::OnDestroy() {
    if (SlotGravity* g = gravity.get()) g->SetEnabled(true);
    IBlock::OnDestroy();
}

void Candle::SetSortingLayer(const std::string& layer, int order) {
    engine::SpriteRenderer* fire = candleFire ? candleFire->GetComponent<engine::SpriteRenderer>() : nullptr;
    for (engine::SpriteRenderer* r : {sprite.get(), fire})
        if (r) {
            r->sortingLayerName = layer;
            r->sortingOrder = order;
        }
}

}  // namespace Korvane
