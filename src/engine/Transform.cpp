/*
 * Keeps the parent and child links of the object tree and derives world values from the local
 * fields by walking up to the root. Matrices go through CachedWorld, which compares its inputs on
 * every use, so writing a local field needs no follow-up call. World angles and scale don't come
 * from the matrix: they are the plain sum of Euler angles and the product of scales up the chain,
 * and their setters and SetParent rely on the same arithmetic.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

Transform* Transform::GetChild(int i) const {
    return (i >= 0 && i < childCount()) ? childList[static_cast<size_t>(i)] : nullptr;
}

int Transform::GetSiblingIndex() const {
    // Without a parent there is no sibling list, so a root reports 0 and can't be moved.
    if (!parentPtr) return 0;
    auto& sib = parentPtr->childList;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parentPtr) return;
    auto& sib = parentPtr->childList;
    // Taken out before the clamp, so the index is the final place: in A B C, moving A to 2 gives B
    // C A.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// A transform counts as its own child here, which lets SetParent refuse both itself and its
// descendants and so keep the tree free of cycles.
bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* p = this; p; p = p->parentPtr)
        if (p == t) return true;
    return false;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parentPtr || (p && p->IsChildOf(this))) return;
    Vector3 wp{}, we{}, ws{};
    // World values depend on the old parent, so they are read before the link changes.
    if (worldPositionStays) {
        wp = position();
        we = eulerAngles();
        ws = lossyScale();
    }
    if (parentPtr) {
        auto& sib = parentPtr->childList;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parentPtr = p;
    if (p) p->childList.push_back(this);
    MarkStructureChanged();
    // Only a rectangle lays out against its parent.
    if (RectTransform::Of(gameObject)) MarkLayoutChanged();
    if (worldPositionStays) {
        const Vector3 ps = p ? p->lossyScale() : Vector3(1.f);
        // A world scale of 2 under a parent scale of 4 is stored as 0.5; a zero parent scale can't
        // be divided by, so the world scale is stored as it is.
        localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                             ps.z != 0 ? ws.z / ps.z : ws.z);
        SetEulerAngles(we);
        SetPosition(wp);
    }
    // The active state in the hierarchy depends on the parent; a root has nothing above to switch
    // it off.
    gameObject->RefreshActive(p ? p->gameObject->activeInHierarchy() : true);
}

// An empty path returns this transform itself, and a trailing slash changes nothing: "a/" finds
// the same as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // Children waiting to be destroyed are passed over, so a namesake that replaces one is
        // found.
        for (Transform* ch : cur->childList)
            if (ch->gameObject->name == part && !ch->gameObject->IsDestroyPending()) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

namespace {
// Stamps unique across threads (each simulator job owns its world): every thread takes a block.
std::uint64_t NextStamp() {
    static std::atomic<std::uint64_t> blocks{0};
    constexpr std::uint64_t kBlock = std::uint64_t{1} << 32;
    thread_local std::uint64_t next = 0, end = 0;
    // The first block hands out 1 to 2^32 - 1, and the next starts at 2^32 + 1. Relaxed order is
    // enough, as only the uniqueness of the numbers matters.
    if (next == end) {
        next = blocks.fetch_add(kBlock, std::memory_order_relaxed) + 1;  // never 0
        end = next + kBlock - 1;
    }
    return next++;
}

// Comparing bits lets an unchanged NaN match itself, where == would force a rebuild on every use.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
}  // namespace

const glm::mat4& Transform::CachedWorld(std::uint64_t& stamp) const {
    WorldCache& c = worldCache;
    std::uint64_t parentStamp = 0;
    // The parent is brought up to date first; a changed ancestor gives new stamps all the way
    // down. A root keeps parentStamp 0, which no real stamp equals.
    const glm::mat4* parentMatrix = parentPtr ? &parentPtr->CachedWorld(parentStamp) : nullptr;
    if (c.stamp != 0 && c.parent == parentPtr && c.parentStamp == parentStamp &&
        SameBits(c.position, localPosition) && SameBits(c.euler, localEulerAngles) &&
        SameBits(c.scale, localScale)) {
        stamp = c.stamp;
        return c.matrix;
    }
    // Built as translate, z, y, x, scale, so a point is scaled first, then turned about x, y and
    // z, then moved. Zero angles skip their multiplication.
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition);
    if (localEulerAngles.z != 0.f) m = glm::rotate(m, glm::radians(localEulerAngles.z), Vector3(0, 0, 1));
    if (localEulerAngles.y != 0.f) m = glm::rotate(m, glm::radians(localEulerAngles.y), Vector3(0, 1, 0));
    if (localEulerAngles.x != 0.f) m = glm::rotate(m, glm::radians(localEulerAngles.x), Vector3(1, 0, 0));
    m = glm::scale(m, localScale);
    c.matrix = parentMatrix ? *parentMatrix * m : m;
    c.position = localPosition;
    c.euler = localEulerAngles;
    c.scale = localScale;
    c.parent = parentPtr;
    c.parentStamp = parentStamp;
    // A new stamp makes each child rebuild its matrix the next time it is asked.
    c.stamp = NextStamp();
    stamp = c.stamp;
    return c.matrix;
}

glm::mat4 Transform::localToWorldMatrix() const {
    std::uint64_t stamp = 0;
    return CachedWorld(stamp);
}

Vector3 Transform::position() const {
    // A transform's own rotation and scale don't move its origin, so the parent's matrix is
    // enough.
    if (!parentPtr) return localPosition;
    std::uint64_t stamp = 0;
    return Vector3(parentPtr->CachedWorld(stamp) * glm::vec4(localPosition, 1.f));
}

void Transform::SetPosition(const Vector3& world) {
    localPosition =
        parentPtr ? Vector3(glm::inverse(parentPtr->localToWorldMatrix()) * glm::vec4(world, 1.f)) : world;
}

Vector3 Transform::eulerAngles() const {
    Vector3 e = localEulerAngles;
    for (const Transform* p = parentPtr; p; p = p->parentPtr) e += p->localEulerAngles;
    return e;
}

void Transform::SetEulerAngles(const Vector3& world) {
    // Undoes the sum in eulerAngles: with 30 degrees above, a world angle of 90 is stored as 60.
    localEulerAngles = parentPtr ? world - parentPtr->eulerAngles() : world;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (const Transform* p = parentPtr; p; p = p->parentPtr) s *= p->localScale;
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * glm::vec4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.f));
}

}  // namespace engine
