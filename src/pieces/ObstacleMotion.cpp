/*
 * Turns the progress of the clip on track 0 into a pose for the obstacle's picture. Capture stores
 * the resting scale, position and alphas once; after that, each LateUpdate looks up the clip's
 * name in motions, asks PoseOf for the offsets at the current progress and writes rest plus
 * offsets to the transform and the renderers.
 */
#include "pieces/ObstacleMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Korvane {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

ObstacleMotion::ObstacleMotion() { name = "ObstacleMotion"; }

void ObstacleMotion::Start() {
    if (!captured) Capture();
}

void ObstacleMotion::Capture() {
    captured = true;
    engine::Transform* t = picture.get();
    // Centring has to come before the rest position is read below, or the picture would return to
    // its old place on the next LateUpdate. The z is kept, so depth does not change.
    if (t && centred)
        if (engine::Transform* cell = transform()->parent()) {
            const engine::Vector3 at = cell->position();
            t->SetPosition({at.x, at.y, t->position().z});
        }
    if (t) {
        restScale = t->localScale;
        restPosition = t->localPosition;
    }
    restAlpha.clear();
    // A missing renderer still gets an entry, which keeps the indices of restAlpha and renderers
    // in step.
    for (const auto& r : renderers) restAlpha.push_back(r ? r->color.a : 1.f);
}

ObstacleMotion::Kind ObstacleMotion::KindFromName(const std::string& n) {
    static const std::map<std::string, Kind> names{
        {"idle", Kind::Idle},     {"pop", Kind::Pop},     {"shake", Kind::Shake},
        {"grow", Kind::Grow},     {"flare", Kind::Flare}, {"flicker", Kind::Flicker},
        {"squash", Kind::Squash}, {"break", Kind::Break}, {"open", Kind::Open},
    };
    const auto it = names.find(n);
    return it == names.end() ? Kind::None : it->second;
}

ObstacleMotion::Pose ObstacleMotion::PoseOf(Kind kind, float u) {
    Pose p;
    u = std::clamp(u, 0.f, 1.f);
    // Zero at both ends and 1 halfway, so motions built on it alone start and finish at rest.
    const float bump = std::sin(kPi * u);
    switch (kind) {
        case Kind::None:
            break;
        case Kind::Idle:
            p.sx = 1.f + 0.03f * std::sin(2.f * kPi * u);
            p.sy = 1.f - 0.03f * std::sin(2.f * kPi * u);
            break;
        case Kind::Pop: {
            // Growth is fast at first while the fade starts slowly: at u = 0.5 the scale is
            // already 1.225 and the alpha still 0.75.
            const float out = 1.f - (1.f - u) * (1.f - u);
            p.sx = p.sy = 1.f + 0.3f * out;
            p.alpha = 1.f - u * u;
            break;
        }
        case Kind::Shake:
            // Three full swings whose width shrinks to nothing at the end of the clip.
            p.rotation = 12.f * (1.f - u) * std::sin(6.f * kPi * u);
            p.sx = p.sy = 1.f + 0.06f * bump;
            break;
        case Kind::Grow: {
            // Back-out easing: past full size and back.
            const float c1 = 1.70158f, c3 = c1 + 1.f, v = u - 1.f;
            // At u = 0 the bracket is 0 and the scale 0.2; at u = 1 it is exactly 1, after having
            // passed above it.
            p.sx = p.sy = 0.2f + 0.8f * (1.f + c3 * v * v * v + c1 * v * v);
            break;
        }
        case Kind::Flare:
            p.sx = p.sy = 1.f + 0.35f * bump;
            break;
        case Kind::Flicker:
            p.sx = 1.f + 0.05f * std::sin(2.f * kPi * u);
            // Whole cycles make u = 1 match u = 0, so a looping clip has no jump, although the
            // height starts near 1.064 because of the phase shift.
            p.sy = 1.f + 0.1f * std::sin(4.f * kPi * u + 0.7f);
            p.rotation = 4.f * std::sin(2.f * kPi * u);
            break;
        case Kind::Squash:
            p.sx = 1.f + 0.25f * bump;
            p.sy = 1.f - 0.25f * bump;
            p.dy = -0.12f * bump;
            break;
        case Kind::Break:
            // The two parts meet at u = 0.35 without a jump: the wobble ends on a zero of the
            // sine, and the burst starts from scale 1, alpha 1 and no rotation.
            if (u < 0.35f) {
                const float w = u / 0.35f;
                p.rotation = 8.f * std::sin(5.f * kPi * w);
            } else {
                const float w = (u - 0.35f) / 0.65f;
                p.sx = p.sy = 1.f + 0.4f * w;
                p.alpha = 1.f - w;
                p.rotation = 10.f * w;
            }
            break;
        case Kind::Open:
            p.dy = 0.18f * bump;
            p.rotation = -10.f * bump;
            p.sx = p.sy = 1.f + 0.12f * bump;
            break;
    }
    return p;
}

void ObstacleMotion::LateUpdate() {
    if (!captured) Capture();
    engine::Transform* t = picture.get();
    if (!t) return;
    Pose p;
    if (engine::SkeletonAnimation* a = anim.get())
        if (auto e = a->GetCurrent(0)) {
            const auto it = motions.find(e->animationName());
            const float d = e->duration();
            // A clip without length counts as finished and shows its final pose; a name not in
            // motions keeps the default pose, which is the rest.
            if (it != motions.end()) p = PoseOf(it->second, d > 0.f ? e->AnimationTime() / d : 1.f);
        }
    // Computed from the stored rest rather than the current values, so offsets do not pile up from
    // frame to frame. Changes made elsewhere to the picture's scale, position or rotation are
    // overwritten here.
    t->localScale = {restScale.x * p.sx, restScale.y * p.sy, restScale.z};
    t->localPosition = restPosition + engine::Vector3(p.dx * restScale.x, p.dy * restScale.y, 0.f);
    t->localEulerAngles = {0.f, 0.f, p.rotation};
    // Renderers added after Capture have no stored alpha and are treated as fully opaque at rest.
    for (size_t i = 0; i < renderers.size(); ++i)
        if (engine::SpriteRenderer* r = renderers[i].get())
            r->color.a = (i < restAlpha.size() ? restAlpha[i] : 1.f) * p.alpha;
}

}  // namespace Korvane
