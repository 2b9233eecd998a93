/*
 * Converts points between screen pixels, a 0..1 viewport and world space for an orthographic view,
 * and finds the cameras in use. Screen and world conversions go through the viewport form, and z
 * passes along as the distance in front of the camera. The aspect affects only the horizontal
 * extent. Constructors and destructors keep a shared registry, which main and allCameras filter
 * anew on each call, so enabling or disabling a camera needs no bookkeeping here.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

#include "engine/GameObject.h"
#include "engine/Screen.h"

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}

// Camera-local offset (x right, y up, z forward) to world, and back, turning around z only.
Vector3 Rotate(const Vector3& v, float degrees) {
    // An unturned camera skips the trigonometry and gets the offset back exactly.
    if (degrees == 0.f) return v;
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    if (fixedAspect > 0.f) return fixedAspect;
    const Rect r = pixelRect();
    return r.height > 0.f ? r.width / r.height : 1.f;
}

// Zero and negative values have the same effect as ResetAspect.
void Camera::SetAspect(float value) { fixedAspect = value > 0.f ? value : 0.f; }
void Camera::ResetAspect() { fixedAspect = 0.f; }

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = pixelRect();
    // An empty pixel rectangle gives 0 on that axis instead of a division by zero.
    return {r.width > 0.f ? (s.x - r.x) / r.width : 0.f, r.height > 0.f ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // Viewport 0..1 becomes -1..1 around the centre, then world units: with orthographicSize 5 and
    // aspect 2, x = 0.75 gives 0.5 * 10 = 5 units to the camera's right.
    const Vector3 local((v.x * 2.f - 1.f) * halfW, (v.y * 2.f - 1.f) * halfH, v.z);
    const Transform* t = transform();
    const Vector3 pos = t ? t->position() : Vector3(0.f);
    const float rot = t ? t->eulerAngles().z : 0.f;
    return pos + Rotate(local, rot);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& w) const {
    const Transform* t = transform();
    const Vector3 pos = t ? t->position() : Vector3(0.f);
    const float rot = t ? t->eulerAngles().z : 0.f;
    // Undoes ViewportToWorldPoint in reverse order: the position comes off first, then the turn.
    // Rotating before subtracting would swing the point around the world origin.
    const Vector3 local = Rotate(w - pos, -rot);
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {halfW != 0.f ? (local.x / halfW + 1.f) * 0.5f : 0.5f,
            halfH != 0.f ? (local.y / halfH + 1.f) * 0.5f : 0.5f, local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& w) const {
    return ViewportToScreenPoint(WorldToViewportPoint(w));
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    Ray ray;
    ray.origin = ScreenToWorldPoint(Vector3(s.x, s.y, nearClipPlane));
    ray.direction = Vector3(0.f, 0.f, 1.f);
    return ray;
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Registry()) {
        if (!c->IsAlive() || c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
        if (c->gameObject->tag == "MainCamera") return c;
        // Kept only as a fallback; the loop goes on because a tagged camera may come later in
        // creation order.
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->IsAlive() && !c->IsDestroyPending() && c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace engine
