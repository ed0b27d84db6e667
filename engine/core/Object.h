#pragma once
// Base of everything the engine can destroy (scene objects and components); Ref<T>, a handle that
// reads as null once its target has been destroyed; and LifeLink, which ties something (an event
// subscription) to an object's life.

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Shared between an object and every Ref to it; the object clears `target` when it is destroyed.
struct ObjectControl {
    Object* target = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process, never reused.
    std::uint64_t GetInstanceID() const { return m_id; }
    // True once Destroy was requested (the object still exists until the end of the frame).
    bool IsDestroyRequested() const { return m_destroyRequested; }

    const std::shared_ptr<ObjectControl>& Control() const { return m_control; }

protected:
    friend class Engine;
    friend class SceneObject;
    bool m_destroyRequested = false;

private:
    std::shared_ptr<ObjectControl> m_control;
    std::uint64_t m_id;
};

// A weak handle: `if (ref)` is false once the target is destroyed (at the end of the frame in
// which Destroy was called), so "if the counter still exists" reads `if (counter)`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target) {
        if (target) m_control = static_cast<const Object*>(target)->Control();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return (m_control && m_control->target) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<ObjectControl> m_control;
    T* m_ptr = nullptr;
};

// Alive() holds until the target's destroy is requested (and never again after that), so what is
// tied to a component stops working the moment the component is being destroyed, not only once it
// is released at the end of the frame. A default LifeLink is tied to nothing and always alive.
class LifeLink {
public:
    LifeLink() = default;
    explicit LifeLink(const Object* target)
        : m_control(target ? target->Control() : nullptr), m_tied(target != nullptr) {}

    bool Alive() const { return !m_tied || (m_control->target && !m_control->target->IsDestroyRequested()); }

private:
    std::shared_ptr<ObjectControl> m_control;
    bool m_tied = false;
};

}  // namespace engine
