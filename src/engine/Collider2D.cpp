#include "engine/Collider2D.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

namespace {
std::vector<Collider2D*>& Registry() {
    static std::vector<Collider2D*> all;
    return all;
}
}  // namespace

Collider2D::Collider2D() { Registry().push_back(this); }

Collider2D::~Collider2D() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

// Destroyed colliders answer until the end of the frame, like every object.
bool Collider2D::Queryable() const { return IsAlive() && isActiveAndEnabled(); }

const std::vector<Collider2D*>& Collider2D::All() { return Registry(); }

}  // namespace engine
