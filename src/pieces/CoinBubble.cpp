#include "pieces/CoinBubble.h"

#include <algorithm>

#include "board/BoardAudio.h"
#include "board/ContentAssistant.h"
#include "engine/World.h"
#include "pieces/PieceFlight.h"
#include "services/UIEffects.h"

namespace Korvane {

std::vector<CoinBubble*> CoinBubble::Bubbling(const engine::Vector3& start, int count,
                                              engine::Transform* target) {
    std::vector<CoinBubble*> made;
    ContentAssistant* content = ContentAssistant::main;
    if (!content) return made;
    engine::Transform* to = target ? target : UIEffects::targetCoin.get();
    const int n = std::min(count, maxCreation);
    for (int i = 0; i < n; ++i) {
        CoinBubble* coin = content->GetItem<CoinBubble>("CoinBubble", start);
        if (!coin) break;
        coin->target = to;
        made.push_back(coin);
    }
    if (!made.empty()) BoardShot("GoldCoins");
    return made;
}

void CoinBubble::Start() {
    if (!img) img = gameObject->GetComponentInChildren<engine::SpriteRenderer>();
    if (engine::Transform* ui = UIEffects::uiSlot.get()) transform()->SetParent(ui, true);
    transform()->localScale = engine::Vector3(1.f);
    StartCoroutine(Fly());
}

engine::Routine CoinBubble::Fly() {
    // The routine lives no longer than this coin, so the target is read through it.
    // Named, not a temporary in the co_await: GCC 12 destroys such a temporary twice.
    std::function<engine::Transform*()> to = [this] { return target.get(); };
    co_await PieceFlight::Curve(transform(), to, speedMin, speedMax);
    engine::Destroy(gameObject);
}

}  // namespace Korvane
