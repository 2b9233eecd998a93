/*
 * Gives the special pieces static access to the session, level, board, template store and camera.
 * It holds no state of its own: each call reads the shared main pointers afresh, and when one is
 * null it does nothing or returns a neutral value such as 0, false, null or white. Callers can
 * therefore use it without testing for a session or a board first.
 */
#include "pieces/BombFx.h"

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/FieldAssistant.h"
#include "board/GameCamera.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/Camera.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "pieces/ColorChange.h"
#include "session/SessionAssistant.h"

namespace Korvane {

int BombFx::EventCount() { return SessionAssistant::main ? SessionAssistant::main->eventCount : 0; }

void BombFx::EventCounter() {
    if (SessionAssistant::main) SessionAssistant::main->EventCounter();
}

// Without a session EventCount gives 0, which a birth of 0 would match, so the session is tested
// first and the answer is then false.
bool BombFx::BornThisEvent(int birth) { return SessionAssistant::main && birth == EventCount(); }

// The piece's own slot wins; the parent object is asked only when that is empty, and only the
// direct parent, not those further up.
Slot* BombFx::ParentCell(const Chip* chip) {
    if (!chip) return nullptr;
    if (Slot* s = chip->slot.get()) return s;
    engine::Transform* parent = chip->transform() ? chip->transform()->parent() : nullptr;
    return parent ? parent->GetComponent<Slot>() : nullptr;
}

bool BombFx::CellCoord(const Chip* chip, int2& out) {
    Slot* s = ParentCell(chip);
    if (!s) return false;
    out = s->coord;
    return true;
}

int BombFx::Width() { return LevelProfile::main ? LevelProfile::main->width : 0; }
int BombFx::Height() { return LevelProfile::main ? LevelProfile::main->height : 0; }

// Both bounds are cells of the board: a level 9 wide has columns 0 to 8.
bool BombFx::OnBoard(int2 coord) { return coord.IsItHit(0, 0, Width() - 1, Height() - 1); }

engine::Color BombFx::TintOf(int id) {
    // An id outside the palette, negative ones included, counts as uncoloured.
    if (id < 0 || id >= static_cast<int>(Chip::colors.size())) return engine::Color::white();
    const auto& c = Chip::colors[id];
    return {c.r, c.g, c.b, c.a};
}

engine::Color BombFx::TintOf(const Chip* chip) { return chip ? TintOf(chip->id) : engine::Color::white(); }

engine::GameObject* BombFx::ShowEffect(const std::string& name, const engine::Vector3& position, float life,
                                       Tint tint, engine::Color color) {
    ContentAssistant* content = ContentAssistant::main;
    engine::GameObject* fx = content ? content->GetItem(name, position) : nullptr;
    if (!fx) return nullptr;
    if (Slot::folder) fx->transform->SetParent(Slot::folder->transform, true);
    if (ColorChange* cc = fx->GetComponent<ColorChange>()) {
        if (tint == Tint::Sprites) cc->ColorFix(color);
        if (tint == Tint::Particles) cc->ColorFixParticle(color);
    }
    // With a life of 0 or less no removal is scheduled here.
    if (life > 0.f) engine::Destroy(fx, life);
    return fx;
}

void BombFx::ShakeCamera() {
    // The tween below is the fallback for a scene without a GameCamera; running both would shake
    // the view twice.
    if (GameCamera::main) {
        GameCamera::main->ShakeCamera();
        return;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Transform* t = cam->transform();
    // A shake still under way first returns to where it started, so shakes never drift the view.
    if (engine::Tween::IsTweening(t)) engine::Tween::KillAll(t, true);
    // Tagging the shake with the transform lets the IsTweening and KillAll calls above find it
    // next time.
    engine::Tween::ShakePosition(t, 0.1f, 0.2f, 10, 90.f, false, true).SetTarget(t);
}

void BombFx::BlockCrush(int2 coord, bool radius, bool force) {
    if (FieldAssistant::main) FieldAssistant::main->BlockCrush(coord, radius, force);
}

void BombFx::BiscuitCrush(int2 coord) {
    if (FieldAssistant::main) FieldAssistant::main->BiscuitCrush(coord);
}

}  // namespace Korvane
