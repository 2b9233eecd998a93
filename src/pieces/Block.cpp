/*
 * Plays the loss of one level per accepted hit and takes the block from its cell when the hit
 * lands at level 0. BlockCrush starts CrushRoutine, which hides the block's own picture, lets the
 * BlockOject play the break for crushTime, and then calls Complete to lower the level or remove
 * the block. The destroying flag spans that time and sends a further hit straight to Complete.
 */
#include "pieces/Block.h"

#include <algorithm>

#include "board/BoardAudio.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "pieces/CrashBubble.h"
#include "pieces/ObstacleFx.h"

namespace Korvane {

// --- BlockOject ---

BlockOject::BlockOject() { name = "BlockOject"; }

void BlockOject::Start() { Hide(); }

void BlockOject::Play(const std::string& clip, const std::string& sprite) {
    gameObject->SetActive(true);
    if (engine::SpriteRenderer* r = picture.get()) {
        if (!sprite.empty()) r->sprite = sprite;
        r->SetEnabled(true);
    }
    ObstacleFx::Play(anim.get(), clip);
    if (engine::ParticleSystem* p = splinters.get()) {
        p->Stop(false, true);
        p->Play(false);
    }
}

void BlockOject::Hide() {
    if (engine::SkeletonAnimation* a = anim.get()) a->ClearTrack(0);
    if (engine::SpriteRenderer* r = picture.get()) r->SetEnabled(false);
}

// --- Block ---

Block::Block() { name = "Block"; }

void Block::Initialize() {
    MarkBorn();
    ShowLevel();
}

// A level outside the list takes the nearest picture: with three pictures, level 5 shows sprs[2].
void Block::ShowLevel() {
    if (engine::SpriteRenderer* r = sprite.get(); r && !sprs.empty())
        r->sprite = sprs[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(sprs.size()) - 1))];
}

void Block::BlockCrush(bool force) {
    if (destroying) {
        // A hit while the clip runs finishes that loss at once and costs nothing more.
        StopCoroutine(crushRoutine);
        crushRoutine = {};
        if (BlockOject* o = Object.get()) o->Hide();
        Complete();
        if (engine::SpriteRenderer* r = sprite.get()) r->SetEnabled(true);
        return;
    }
    if (!AcceptHit(force)) return;
    crushRoutine = StartCoroutine(CrushRoutine());
}

engine::Routine Block::CrushRoutine() {
    destroying = true;
    SetSortingLayer("SlotFront", 1);
    // Copied before Complete changes the picture: at level 2, clip "3" plays with the picture of
    // level 2, and the block comes back showing level 1.
    const std::string lost = sprite ? sprite->sprite : std::string();
    if (engine::SpriteRenderer* r = sprite.get()) r->SetEnabled(false);
    if (BlockOject* o = Object.get()) o->Play(std::to_string(level + 1), lost);
    if (level == 0 || level == 3) {
        CrashBubble::Bubbling("rock_basic", transform()->position());
        BoardShot("SandCrush");
    } else {
        BoardShot("BlockCrush");
    }
    co_await engine::Seconds(crushTime);
    if (BlockOject* o = Object.get()) o->Hide();
    Complete();
    if (engine::SpriteRenderer* r = sprite.get()) r->SetEnabled(true);
    co_await engine::NextFrame();
}

void Block::Complete() {
    if (level <= 0) {
        // Once gone from its cell nothing more happens to it.
        if (removed) return;
        // destroying stays true from here, so a later hit takes the first branch of BlockCrush and
        // ends at this flag instead of removing the block twice.
        removed = true;
        RemoveFromCell();
        return;
    }
    --level;
    ShowLevel();
    destroying = false;
    if (Slot* s = slot.get()) s->SetScore(1.f);
}

void Block::SetSortingLayer(const std::string& layer, int order) {
    // Without an Object the second entry is null, and the loop skips it.
    for (engine::Renderer* r : {static_cast<engine::Renderer*>(sprite.get()),
                                static_cast<engine::Renderer*>(Object ? Object->picture.get() : nullptr)})
        if (r) {
            r->sortingLayerName = layer;
            r->sortingOrder = order;
        }
}

}  // namespace Korvane
