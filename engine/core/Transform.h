#pragma once
// Transform: position, rotation and scale relative to the parent, and the ordered children.
// World axes: x to the right, y up, z forward (the track runs along +z). Rotations are unit
// quaternions; Euler angles are in degrees, applied z, then x, then y (yaw about y turns +z
// towards +x).

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class Space { Self, World };

class Transform;

// Something that keeps its own copy of a transform's world pose (a collider in the physics world)
// and is told when that copy may be stale, so that it never has to check every frame. The call
// comes from inside the transform's setters: note the change (set a flag, queue the watcher) and
// do the work later; never move transforms or add or remove watchers from it.
class TransformWatcher {
public:
    // The world pose or scale of the watched transform may have changed (it or an ancestor moved,
    // turned, scaled or was re-parented), or its object's layer changed.
    virtual void OnWatchedTransformChanged() = 0;
    // The transform being watched, or nullptr.
    Transform* watched() const { return m_watched; }

protected:
    TransformWatcher() = default;
    TransformWatcher(const TransformWatcher&) = delete;
    TransformWatcher& operator=(const TransformWatcher&) = delete;
    // Stops watching (either may go first).
    ~TransformWatcher();

private:
    friend class Transform;
    Transform* m_watched = nullptr;
    TransformWatcher* m_prevWatcher = nullptr;
    TransformWatcher* m_nextWatcher = nullptr;
};

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // --- Local (relative to the parent) ---
    const glm::vec3& localPosition() const { return m_localPosition; }
    const glm::quat& localRotation() const { return m_localRotation; }
    const glm::vec3& localScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // --- World ---
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 forward() const;  // world +z of this transform
    glm::vec3 right() const;    // world +x
    glm::vec3 up() const;       // world +y

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale

    // --- Hierarchy ---
    Transform* parent() const { return m_parent; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    // nullptr makes this a root of its object's scene. Cycles are refused and logged.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const { return m_children.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const { return m_children; }
    Transform* Find(const std::string& childName) const;  // direct children only
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    // Bumped whenever this transform's world pose may have changed (it or an ancestor moved).
    std::uint64_t worldVersion() const { return m_worldVersion; }

    // Watchers hear of every change that bumps worldVersion, and of a change of the object's
    // layer. A watcher watches one transform at a time (adding it here moves it from any other).
    void AddWatcher(TransformWatcher* watcher);
    void RemoveWatcher(TransformWatcher* watcher);

protected:
    // Hook for derived transforms (RectTransform) when the parent or the sibling order changes.
    virtual void OnHierarchyChanged() {}

private:
    friend class SceneObject;
    friend class Engine;
    void MarkWorldDirty();
    void NotifyWatchers();
    void DetachFromParent();

    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    mutable glm::mat4 m_localToWorld{1.0f};
    mutable bool m_worldDirty = true;
    std::uint64_t m_worldVersion = 1;
    TransformWatcher* m_watchers = nullptr;
};

// Quaternion from Euler angles in degrees (z, then x, then y) and back.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace engine
