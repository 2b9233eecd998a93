/*
 * Turns accepted hits on the box into lollipops for the level goal. BlockCrush starts OpenRoutine,
 * which plays the lid's clip, makes a lollipop if the session still counts some, flies it to the
 * goal item and then lowers the count. The routine works over many frames, so it looks up the
 * session again after its waits.
 */
#include "pieces/KeyBox.h"

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "pieces/ObstacleFx.h"
#include "pieces/PieceFlight.h"
#include "profile/ProjectParameters.h"
#include "session/SessionAssistant.h"

namespace Korvane {

KeyBox::KeyBox() {
    name = "KeyBox";
    level = 1;
}

void KeyBox::Initialize() {
    MarkBorn();
    // The order is the negated row: a box at y 3 gets -3 and one at y 2 gets -2.
    SetSortingLayer("SlotFront", slot ? -slot->y() : 0);
}

void KeyBox::BlockCrush(bool force) {
    // Only the one-hit-per-event guard: a box still opening may open again.
    if (!AcceptHit(force)) return;
    openRoutine = StartCoroutine(OpenRoutine());
}

engine::Routine KeyBox::OpenRoutine() {
    ObstacleFx::Play(anim.get(), "open");
    BoardShot("KeyBoxCrush");
    co_await engine::Seconds(openTime);
    ObstacleFx::Loop(anim.get(), "basic");
    SessionAssistant* session = SessionAssistant::main;
    // Tested after the lid's wait, so the count at that moment decides; at zero the box merely
    // opens.
    if (!session || session->lollipopCountTotal <= 0) co_return;

    ContentAssistant* content = ContentAssistant::main;
    const engine::Vector3 at = transform()->position();
    engine::GameObject* go = content ? content->GetItem("Lollipop", at) : nullptr;
    // Kept as a weak reference because the object may be gone by the end of the flight, when a
    // plain pointer could no longer be tested.
    engine::Ref<engine::GameObject> lollipop(go);
    if (go) {
        go->name = "Lollipop";
        if (Slot* s = slot.get()) go->transform->SetParent(s->transform(), true);
        const float k = ProjectParameters::main ? ProjectParameters::main->keybox_key_scale : 1.f;
        go->transform->localScale = engine::Vector3(k);
        ObstacleFx::Loop(go->GetComponent<engine::SkeletonAnimation>(), "basic");
    }
    BoardShot("KeyBox");
    engine::Ref<engine::GameObject> item = Chip::getTargetItem ? Chip::getTargetItem("Lollipop") : nullptr;
    // Without a lollipop or a goal item there is no flight, and the count goes down at once.
    if (go && item) {
        const float time = engine::Random::Range(flightMin, flightMax);
        co_await PieceFlight::Move(go->transform, item->transform->position(), time);
    }
    BoardShot("MissionGet");
    if (SessionAssistant* s = SessionAssistant::main) --s->lollipopCountTotal;
    if (lollipop) engine::Destroy(lollipop.get());
}

void KeyBox::SetSortingLayer(const std::string& layer, int order) {
    if (engine::SpriteRenderer* r = meshrend.get()) {
        r->sortingLayerName = layer;
        r->sortingOrder = order;
    }
}

}  // namespace Korvane
