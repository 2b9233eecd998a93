/*
 * Measures the interface rectangle reserved for the board and publishes the result in static
 * fields. Awake has to fetch the rectangle first, because UpdateParameters returns without
 * measuring when there is none. OnEnable measures before it calls the camera, so the camera's
 * resize handling runs with fresh values.
 */
#include "board/FieldArea.h"

#include "board/GameCamera.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/World.h"

namespace Korvane {

FieldArea* FieldArea::main = nullptr;
engine::Vector2 FieldArea::position{0.f};
engine::Vector2 FieldArea::size{0.f};
engine::Vector2 FieldArea::screen_size{0.f};

namespace {
const engine::ResetHook clearArea([] {
    FieldArea::main = nullptr;
    FieldArea::position = FieldArea::size = FieldArea::screen_size = engine::Vector2(0.f);
});
}  // namespace

FieldArea::FieldArea() { name = "FieldArea"; }

FieldArea::~FieldArea() {
    // An area that has already been replaced as main leaves the newer registration alone.
    if (main == this) main = nullptr;
}

void FieldArea::Awake() {
    main = this;
    rect = engine::RectTransform::Ensure(gameObject);
    if (auto* image = GetComponent<engine::Image>()) image->SetEnabled(false);
}

void FieldArea::OnEnable() {
    main = this;
    UpdateParameters();
    if (GameCamera::main) GameCamera::main->OnScreenResize();
}

void FieldArea::OnDestroy() {
    if (main == this) main = nullptr;
}

void FieldArea::UpdateParameters() {
    engine::RectTransform* r = rect.get();
    if (!r) return;
    r->Sync();
    const engine::Rect own = r->rect();
    size = engine::Vector2(own.width, own.height);
    position = r->anchoredPosition();
    // Without a parent rectangle the area itself counts as the screen, so size and screen_size
    // come out equal.
    if (engine::RectTransform* parent = r->parentRect()) {
        const engine::Rect p = parent->rect();
        screen_size = engine::Vector2(p.width, p.height);
    } else {
        screen_size = size;
    }
}

}  // namespace Korvane
