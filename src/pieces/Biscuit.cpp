#include "pieces/Biscuit.h"

#include <algorithm>

#include "board/BoardAudio.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "pieces/CrashBubble.h"

namespace Korvane {

Biscuit::Biscuit() { name = "Biscuit"; }

void Biscuit::Start() { Limit(); }

void Biscuit::Limit() {
    if (limited) return;
    limited = true;
    level = std::min(level, maxShown);
    ShowLevels();
}

void Biscuit::ShowLevels() {
    for (size_t i = 0; i < sprs.size(); ++i)
        if (engine::SpriteRenderer* r = sprs[i].get()) r->SetEnabled(static_cast<int>(i) < level);
}

void Biscuit::Crush() {
    // A hit before the first frame still sees the level the biscuit will show.
    Limit();
    StartCoroutine(CrushRoutine());
}

engine::Routine Biscuit::CrushRoutine() {
    Slot* s = slot.get();
    // Already gone from the cell (its last level was taken this frame): nothing is left to hit.
    if (s && s->biscuit.get() != this) co_return;
    BoardShot("JellyCrush");
    CrashBubble::Bubbling("rock_basic", transform()->position());
    if (level <= 1) {
        if (s) s->biscuit = nullptr;
        engine::Destroy(gameObject);
        co_return;
    }
    --level;
    ShowLevels();
}

void Biscuit::SetSortingLayer(const std::string& layer, int order) {
    for (size_t i = 0; i < sprs.size(); ++i)
        if (engine::SpriteRenderer* r = sprs[i].get()) {
            r->sortingLayerName = layer;
            r->sortingOrder = order + static_cast<int>(i);
        }
}

}  // namespace Korvane
