/*
 * Creates a booster icon and runs its whole show as one coroutine, from the pop to its own
 * removal. Bubbling fills in the id and the target, and Start relies on that id to pick the
 * picture, so it has to be set before Start runs. Start then hands over to Show, which awaits each
 * stage in turn.
 */
#include "pieces/BoosterBubble.h"

#include "board/BoardAudio.h"
#include "board/ContentAssistant.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "services/UIEffects.h"

namespace Korvane {

engine::GameObject* BoosterBubble::Bubbling(const engine::Vector3& start, const std::string& id) {
    ContentAssistant* content = ContentAssistant::main;
    BoosterBubble* b = content ? content->GetItem<BoosterBubble>("BoosterBubble", start) : nullptr;
    if (!b) return nullptr;
    b->id = id;
    b->target = UIEffects::targetBooster;
    return b->gameObject;
}

void BoosterBubble::Start() {
    if (engine::GameObject* h = hale.get()) h->SetActive(false);
    if (engine::Transform* ui = UIEffects::uiSlot.get()) transform()->SetParent(ui, true);
    // Set after the change of parent, so that whatever scale the move left behind is replaced by
    // 1.
    transform()->localScale = engine::Vector3(1.f);
    if (engine::Transform* list = items.get())
        for (engine::Transform* child : list->children())
            if (child && child->gameObject) child->gameObject->SetActive(child->gameObject->name == id);
    StartCoroutine(Show());
}

engine::Routine BoosterBubble::Show() {
    engine::Sequence pop = engine::Sequence::Create();
    pop.Append(engine::Tween::Move(transform(), engine::Vector3(0.f), popTime))
        .Append(engine::Tween::Scale(transform(), 2.f, popTime))
        .SetEase(engine::Ease::InOutQuart);
    pop.SetTarget(gameObject);
    co_await pop;

    // The halo is lit only for the stamp, one second, and is off again before the flight.
    if (engine::GameObject* h = hale.get()) h->SetActive(true);
    BoardShot("Stamp");
    co_await engine::Seconds(stampTime);
    if (engine::GameObject* h = hale.get()) h->SetActive(false);

    // The button may be gone (the page closed): then the icon just goes.
    if (engine::Transform* to = target.get()) {
        // The button's position is read once, as the flight begins; a button that moves during it
        // is not followed.
        engine::Tween fly = engine::Tween::Move(transform(), to->position(), flyTime);
        fly.SetEase(engine::Ease::InCubic).SetTarget(gameObject);
        co_await fly;
    }
    engine::Destroy(gameObject);
}

}  // namespace Korvane
