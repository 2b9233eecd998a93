/*
 * Frames the board by turning the interface area's share of the screen into an orthographic size
 * and a camera offset. Awake publishes the camera in the static main and cam and subscribes to
 * screen resizes. Resizes and the session's showField hook both lead to Frame, which refreshes
 * FieldArea before its static size and position are read. Shakes are tweens tagged with this
 * object, which is how Frame and the next shake can find and end a running one.
 */
#include "board/GameCamera.h"

#include <algorithm>

#include "board/FieldArea.h"
#include "board/FieldAssistant.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

GameCamera* GameCamera::main = nullptr;
engine::Ref<engine::Camera> GameCamera::cam;

namespace {
const engine::ResetHook clearCamera([] {
    GameCamera::main = nullptr;
    GameCamera::cam = nullptr;
});

constexpr float kShakeTime = 0.1f;
constexpr float kShakeStrength = 0.2f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90.f;
constexpr float kCameraZ = -10.f;

float SlotOffset() { return ProjectParameters::main ? ProjectParameters::main->slot_offset : 0.7f; }
}  // namespace

GameCamera::GameCamera() { name = "GameCamera"; }

GameCamera::~GameCamera() {
    if (main == this) main = nullptr;
}

void GameCamera::Awake() {
    main = this;
    cam = GetComponent<engine::Camera>();
    // Until a framing runs, a shake comes back to where the camera stands.
    cameraOrigin = transform()->position();
    resizeListener = UIAssistant::onScreenResize.AddListener([this] { OnScreenResize(); });
    // The hook looks up main when it is called and captures nothing, so a call after the camera is
    // gone does nothing.
    SessionHooks::showField = [] {
        if (GameCamera::main) GameCamera::main->ShowField();
    };
    OnScreenResize();
}

void GameCamera::OnDestroy() {
    // A handle of 0 means that no listener is registered.
    if (resizeListener) UIAssistant::onScreenResize.RemoveListener(resizeListener);
    resizeListener = 0;
    // Only the camera still registered clears the shared state; one that has been replaced must
    // not unhook its successor.
    if (main == this) {
        main = nullptr;
        cam = nullptr;
        SessionHooks::showField = nullptr;
    }
}

int GameCamera::FramedWidth() const {
    const Field* f = FieldAssistant::main ? FieldAssistant::main->field.get() : nullptr;
    return std::max(base_field_width, f ? f->width : 0);
}

int GameCamera::FramedHeight() const {
    const Field* f = FieldAssistant::main ? FieldAssistant::main->field.get() : nullptr;
    return std::max(base_field_height, f ? f->height : 0);
}

float GameCamera::GetTargetSize() const {
    const float o = SlotOffset();
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    const engine::Vector2 area = FieldArea::size, parent = FieldArea::screen_size;
    // An area of no size cannot hold the board; frame as if it filled its parent.
    const float fx = area.x > 0.f ? parent.x / area.x : 1.f;
    const float fy = area.y > 0.f ? parent.y / area.y : 1.f;
    // The size is half a height, so the width's demand is converted by H / W. With offset 0.7, 9x9
    // cells, a 1080x1920 screen and an area of full width but half the height, a = 0.7 * 9 * 1 *
    // 0.5 * 1.78 = 5.6 and b = 0.7 * 9 * 2 * 0.5 = 6.3. The larger one, 6.3, fits both ways.
    const float a = o * FramedWidth() * fx * 0.5f * H / W;
    const float b = o * FramedHeight() * fy * 0.5f;
    return std::max(a, b);
}

void GameCamera::OnScreenResize() {
    if (!FieldArea::main) return;
    FieldArea::main->UpdateParameters();
    StopAllCoroutines();
    StartCoroutine(ResizeRoutine());
}

void GameCamera::Frame(bool updateOrigin) {
    if (!FieldArea::main) return;
    FieldArea::main->UpdateParameters();
    const float s = GetTargetSize();
    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    const engine::Vector2 p = FieldArea::position, parent = FieldArea::screen_size;
    // The camera moves opposite to the area's offset, so the board appears shifted towards the
    // area. An offset of a quarter of the parent's width gives -0.5 of the half width s * W / H.
    const float x = parent.x != 0.f ? (-2.f * p.x / parent.x) * s * W / H : 0.f;
    const float y = parent.y != 0.f ? (-2.f * p.y / parent.y) * s : 0.f;
    // A shake in progress would pull the camera back to where it framed before.
    engine::Tween::KillAll(this);
    if (engine::Camera* c = cam.get()) c->orthographicSize = s;
    transform()->SetPosition(engine::Vector3(x, y, kCameraZ));
    if (updateOrigin) cameraOrigin = transform()->position();
}

engine::Routine GameCamera::ResizeRoutine() {
    Frame(true);
    co_return;
}

void GameCamera::ShowField() { StartCoroutine(ShowFieldRoutine()); }

engine::Routine GameCamera::ShowFieldRoutine() {
    if (playing) co_return;
    // Set before the wait, so a second call during it ends at once.
    playing = true;
    while (!FieldArea::main) co_await engine::NextFrame();
    Frame(false);
}

void GameCamera::ShakeCamera() {
    // A shake on top of a shake starts from the rest position.
    engine::Tween::KillAll(this, true);
    engine::Tween::ShakePosition(transform(), kShakeTime, kShakeStrength, kShakeVibrato, kShakeRandomness,
                                 false, true)
        .SetTarget(this)
        .OnComplete([this] { transform()->SetPosition(cameraOrigin); });
}

}  // namespace Korvane
