#pragma once
// Base of every scene object and component: a name, an instance id and a shared alive flag.
#include <memory>
#include <string>

namespace engine {

class World;

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    int GetInstanceID() const { return instanceId; }
    // False once the object has been destroyed (at the end of the frame of Destroy).
    bool IsAlive() const { return *alive; }
    // True between Destroy() and the actual destruction at the end of the frame.
    bool IsDestroyPending() const { return destroyPending; }

    const std::shared_ptr<bool>& AliveFlag() const { return alive; }

  protected:
    friend class World;
    std::shared_ptr<bool> alive;
    bool destroyPending = false;

  private:
    // Each world numbers its objects from 1, so two runs of one seed see the same ids.
    static void ResetInstanceIds();
    int instanceId;
};

// Weak handle: reads as null once the object is destroyed, so a routine can ask
// whether a piece still exists after a wait.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr(p), alive(p ? p->AliveFlag() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr(o.Raw()), alive(o.Flag()) {}

    T* get() const { return (alive && *alive) ? ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // For conversions only: the pointer as stored, even if dead.
    T* Raw() const { return ptr; }
    const std::shared_ptr<bool>& Flag() const { return alive; }

  private:
    T* ptr = nullptr;
    std::shared_ptr<bool> alive;
};

}  // namespace engine
