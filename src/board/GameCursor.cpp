/*
 * Marks the selected cell with a sprite that pulses while it is shown. SetSlot drives it: a cell
 * moves the marker there and activates the object, null deactivates it. The selection is kept as
 * an engine reference, which GetSlot and isActive read.
 */
#include "board/GameCursor.h"

#include <cmath>

#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace Korvane {

namespace {
constexpr float kPulseAmount = 0.06f;
constexpr float kPulseSpeed = 7.f;  // radians per second
}  // namespace

void GameCursor::Awake() {
    sr = GetComponent<engine::SpriteRenderer>();
    baseScale = transform()->localScale.x;
}

void GameCursor::Start() {
    selectedSlot = nullptr;
    gameObject->name = "Cursor";
    if (Slot::folder) transform()->SetParent(Slot::folder->transform, false);
    gameObject->SetActive(false);
}

void GameCursor::Update() {
    const float t = static_cast<float>(engine::Time::unscaledTime) - shownAt;
    // The scale swings between 0.94 and 1.06 of the authored one, once in about 0.9 seconds (2 pi
    // / 7). Unscaled time keeps the pulse independent of the game's time scale.
    const float k = baseScale * (1.f + kPulseAmount * std::sin(t * kPulseSpeed));
    transform()->localScale = engine::Vector3(k, k, 1.f);
}

void GameCursor::SetSlot(Slot* slot) {
    selectedSlot = slot;
    if (!slot) {
        gameObject->SetActive(false);
        return;
    }
    // Follow the board: a cursor left over from an earlier board joins the current one.
    if (Slot::folder && transform()->parent() != Slot::folder->transform)
        transform()->SetParent(Slot::folder->transform, true);
    engine::Vector3 p = slot->transform()->position();
    // Keeps the marker's own depth; only x and y come from the cell.
    p.z = transform()->position().z;
    transform()->SetPosition(p);
    // The pulse restarts from the base scale only when the marker was hidden, so moving it from
    // cell to cell causes no jump.
    if (!gameObject->activeSelf()) shownAt = static_cast<float>(engine::Time::unscaledTime);
    gameObject->SetActive(true);
}

Slot* GameCursor::GetSlot() const { return selectedSlot.get(); }

bool GameCursor::isActive() const { return selectedSlot.get() != nullptr; }

void GameCursor::SetSortLayer(const std::string& name, int order) {
    if (engine::SpriteRenderer* r = sr.get()) {
        r->sortingLayerName = name;
        r->sortingOrder = order;
    }
}

}  // namespace Korvane
