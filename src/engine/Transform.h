#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;

// Position, rotation (Euler degrees; the board only turns around z) and scale, with a parent.
class Transform : public Component {
  public:
    Vector3 localPosition{0.f};
    Vector3 localEulerAngles{0.f};
    Vector3 localScale{1.f};

    Transform* parent() const { return parentPtr; }
    const std::vector<Transform*>& children() const { return childList; }
    int childCount() const { return static_cast<int>(childList.size()); }
    Transform* GetChild(int i) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    void SetParent(Transform* p, bool worldPositionStays = true);
    // Child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* t) const;

    glm::mat4 localToWorldMatrix() const;
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& world);
    Vector3 lossyScale() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

  private:
    friend class GameObject;
    friend class World;
    Transform* parentPtr = nullptr;
    std::vector<Transform*> childList;

    // The last world matrix and what it was made from. The fields above are written directly
    // everywhere, so it is checked against them (bit for bit) on every use instead of being
    // invalidated; the stamp tells children that the parent's matrix they used is still this one.
    struct WorldCache {
        Vector3 position{0.f}, euler{0.f}, scale{0.f};
        const Transform* parent = nullptr;
        std::uint64_t parentStamp = 0;
        std::uint64_t stamp = 0;  // 0: nothing cached yet
        glm::mat4 matrix{1.f};
    };
    mutable WorldCache worldCache;
    const glm::mat4& CachedWorld(std::uint64_t& stamp) const;
};

}  // namespace engine
