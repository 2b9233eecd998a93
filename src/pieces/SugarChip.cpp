/*
 * Counts the living sugar pieces and takes each from its cage to the goal. Awake locks the chip
 * against destruction; Update polls until the collecting conditions hold, then lifts the lock and
 * calls DestroyChip. Destroying swaps the cage for the butterfly, flies the piece to the goal item
 * and raises the session's count.
 */
#include "pieces/SugarChip.h"

#include <glm/geometric.hpp>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/World.h"
#include "pieces/PieceFlight.h"
#include "session/SessionAssistant.h"

namespace Korvane {

int SugarChip::live_count = 0;

namespace {
const engine::ResetHook resetCount([] { SugarChip::live_count = 0; });
}

SugarChip::SugarChip() { name = "SugarChip"; }

SugarChip::~SugarChip() { live(false); }

void SugarChip::live(bool value) {
    // Counts a piece once in each direction: OnDestroy and the destructor both pass false, but
    // only the first of them lowers live_count.
    if (_live == value) return;
    _live = value;
    live_count += value ? 1 : -1;
}

void SugarChip::Awake() {
    live(true);
    if (Chip* c = chip()) c->destroyable = false;
    if (gameObject) {
        if (engine::Transform* b = transform()->Find("butterfly")) butterfly = b->gameObject;
        if (engine::Transform* k = transform()->Find("cage")) cage = k->gameObject;
    }
    BoardShot("SugarCreate");
}

void SugarChip::Start() {
    if (butterfly) butterfly->SetActive(false);
    OnPlay(cage.get(), Chip::ani_basic, true);
}

void SugarChip::OnDestroy() { live(false); }

void SugarChip::OnPlay(engine::GameObject* object, const std::string& animation, bool loop) {
    if (!object) return;
    if (object == butterfly.get()) butterflyClip = animation;
    if (object == cage.get()) cageClip = animation;
    (void)loop;
}

void SugarChip::SetSortingLayer(const std::string& layer, int order) {
    if (Chip* c = chip()) c->SetSortingLayer(layer, order);
}

void SugarChip::Update() {
    Chip* c = chip();
    // Once destroying is set, later frames must not trigger the collection again.
    if (!c || c->destroying) return;
    Slot* s = c->slot.get();
    if (!s || !s->sugarDropSlot) return;
    const SessionAssistant* session = SessionAssistant::main;
    if (!session || !session->CanIWait()) return;
    // The piece has settled only when its offset from its parent is practically zero; until then
    // the test repeats next frame.
    if (glm::length(transform()->localPosition) >= 0.00001f) return;
    c->destroyable = true;
    c->DestroyChip();
}

engine::Routine SugarChip::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    c->busy = true;
    BoardShot("SugarCrush");
    OnPlay(cage.get(), Chip::ani_death, false);
    co_await engine::Seconds(0.7);
    if (butterfly) butterfly->SetActive(true);
    if (cage) cage->SetActive(false);
    OnPlay(butterfly.get(), Chip::ani_death, true);
    c->busy = false;
    c->ParentRemove();

    engine::Ref<engine::GameObject> item = Chip::getTargetItem ? Chip::getTargetItem("Sugar") : nullptr;
    if (item) {
        c->SetSortingLayer("UI", 10);
        c->Play(Chip::ani_basic);
        // Named, not a temporary in the co_await: GCC 12 destroys such a temporary twice.
        std::function<engine::Transform*()> target = [item]() -> engine::Transform* {
            return item ? item->transform : nullptr;
        };
        co_await PieceFlight::Curve(transform(), target, 3.f, 4.f);
    }
    // Counted even when there was no goal item to fly to.
    if (SessionAssistant::main) SessionAssistant::main->targetSugarDropsCount += 1;
    engine::Destroy(gameObject);
}

}  // namespace Korvane
