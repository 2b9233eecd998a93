/*
 * Points out a planned swap with an animated hand and then requests that swap. Create fetches the
 * hand from the content store, and Play starts a coroutine that places, turns and animates it. The
 * same coroutine hands the two chips to SessionAssistant and destroys the hand's object at the
 * end.
 */
#include "session/TesloHand.h"

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"

namespace Korvane {

TesloHand* TesloHand::Create(const engine::Vector3& position) {
    ContentAssistant* content = ContentAssistant::main;
    engine::GameObject* go = content ? content->GetItem("TesloHand", position) : nullptr;
    if (!go) return nullptr;
    TesloHand* hand = go->GetComponent<TesloHand>();
    if (!hand) hand = go->AddComponent<TesloHand>();
    if (!hand->hand) hand->hand = go->GetComponentInChildren<engine::Animation>();
    return hand;
}

// Only the four direct neighbours are matched: from (2,3) to (2,4) gives dy = 1 and so 180
// degrees. Equal, diagonal or distant cells fall through to 0.
float TesloHand::RotationFor(const int2& from, const int2& to) {
    const int dx = to.x - from.x, dy = to.y - from.y;
    if (dx == 0 && dy == 1) return 180.f;
    if (dx == 0 && dy == -1) return 0.f;
    if (dx == 1 && dy == 0) return 90.f;
    if (dx == -1 && dy == 0) return -90.f;
    return 0.f;
}

void TesloHand::Play(const Move& move) { StartCoroutine(PlayRoutine(move)); }

engine::Routine TesloHand::PlayRoutine(Move move) {
    engine::Animation* anim = hand.get();
    engine::GameObject* shown = anim ? anim->gameObject : gameObject;
    // Hidden while it is moved and turned, so the hand is not seen at its old place.
    shown->SetActive(false);
    Slot* from = Slot::GetSlot(move.from);
    Slot* to = Slot::GetSlot(move.to);
    // Handles rather than plain pointers, because a chip may be destroyed during the half second;
    // the swap is then left out.
    engine::Ref<Chip> a(from ? from->chip.get() : nullptr);
    engine::Ref<Chip> b(to ? to->chip.get() : nullptr);
    if (from) transform()->SetPosition(from->transform()->position());
    transform()->localEulerAngles = engine::Vector3(0.f, 0.f, RotationFor(move.from, move.to));
    shown->SetActive(true);
    if (anim) anim->Play();
    co_await engine::Seconds(0.5);
    if (SessionAssistant* s = SessionAssistant::main; s && a && b)
        s->SwapByPlayer(a.get(), b.get(), true, true);
    // A plain loop: a lambda holding a handle inside the await would be destroyed twice by some compilers.
    engine::Ref<engine::Animation> watched(anim);
    while (watched && watched->isPlaying()) co_await engine::NextFrame();
    engine::Destroy(gameObject);
}

}  // namespace Korvane
