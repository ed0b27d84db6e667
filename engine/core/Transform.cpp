/*
 * Keeps each object's local position, rotation and scale and derives its world pose through the
 * parent chain. Setters for world values convert them to local ones first, so the local values are
 * the only source. A change marks the whole subtree dirty and tells watchers; the world matrix is
 * rebuilt when next asked for. Parent and child links are changed together, and reparenting can
 * recompute the local values to hold the world pose.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

// The product applies right to left: z first, then x, then y. QuatToEuler relies on this order.
glm::quat EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // Inverse of EulerToQuat (R = Ry * Rx * Rz); angles in [0, 360).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    // Near a pitch of 90 degrees cos x approaches 0 and the y and z turns can't be told apart. The
    // limit 0.9999 is reached at about 89.2 degrees, from where x snaps to 90.
    if (std::abs(sx) < 0.9999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put all of the remaining turn into y
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 e = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        e[i] = std::fmod(e[i], 360.0f);
        // -30 becomes 330. A tiny negative such as -0.00001 rounds to 360 when added, so the next
        // line turns it into 0.
        if (e[i] < 0) e[i] += 360.0f;
        if (e[i] >= 359.9999f) e[i] = 0.0f;
    }
    return e;
}

// Unlinks the watchers, so that a watcher outliving this transform doesn't call RemoveWatcher on
// it from its own destructor.
Transform::~Transform() {
    for (TransformWatcher* w = m_watchers; w;) {
        TransformWatcher* next = w->m_nextWatcher;
        w->m_watched = nullptr;
        w->m_prevWatcher = w->m_nextWatcher = nullptr;
        w = next;
    }
}

TransformWatcher::~TransformWatcher() {
    if (m_watched) m_watched->RemoveWatcher(this);
}

// Watchers form a doubly linked list through their own fields, so each can watch one transform at
// a time; adding it here takes it off the former one. New watchers go to the front.
void Transform::AddWatcher(TransformWatcher* w) {
    if (!w || w->m_watched == this) return;
    if (w->m_watched) w->m_watched->RemoveWatcher(w);
    w->m_watched = this;
    w->m_prevWatcher = nullptr;
    w->m_nextWatcher = m_watchers;
    if (m_watchers) m_watchers->m_prevWatcher = w;
    m_watchers = w;
}

void Transform::RemoveWatcher(TransformWatcher* w) {
    if (!w || w->m_watched != this) return;
    // Without a previous watcher this one is the head, so the list start moves on instead.
    if (w->m_prevWatcher)
        w->m_prevWatcher->m_nextWatcher = w->m_nextWatcher;
    else
        m_watchers = w->m_nextWatcher;
    if (w->m_nextWatcher) w->m_nextWatcher->m_prevWatcher = w->m_prevWatcher;
    w->m_watched = nullptr;
    w->m_prevWatcher = w->m_nextWatcher = nullptr;
}

void Transform::NotifyWatchers() {
    // The next link is read after the callback, so a watcher must stay linked while it is being
    // notified.
    for (TransformWatcher* w = m_watchers; w; w = w->m_nextWatcher) w->OnWatchedTransformChanged();
}

// Runs in full even when already dirty, so the version and the watchers register every change. The
// flag is set before watchers are told, letting them read this transform's new matrix; its
// children are marked only after that.
void Transform::MarkWorldDirty() {
    m_worldDirty = true;
    ++m_worldVersion;
    if (m_watchers) NotifyWatchers();
    for (Transform* c : m_children) c->MarkWorldDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    m_localPosition = p;
    MarkWorldDirty();
}
void Transform::SetLocalRotation(const glm::quat& r) {
    m_localRotation = glm::normalize(r);
    MarkWorldDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    m_localScale = s;
    MarkWorldDirty();
}
glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(m_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

// Rebuilds the cached matrix only when dirty, pulling the parent's up to date first. Scale applies
// first, then rotation, then translation: local (1, 0, 0) under an unrotated parent at (10, 0, 0)
// with scale 2 lands at (12, 0, 0).
const glm::mat4& Transform::localToWorldMatrix() const {
    if (m_worldDirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                          glm::scale(glm::mat4(1.0f), m_localScale);
        m_localToWorld = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_worldDirty = false;
    }
    return m_localToWorld;
}

// Inverted anew on each call; this needs nonzero scale on all axes up the chain.
glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    // A root's matrix carries its local position unchanged in the last column.
    if (!m_parent) return m_localPosition;
    return glm::vec3(localToWorldMatrix()[3]);
}

// Multiplies the rotations themselves instead of reading them from the matrix, where scale is
// mixed in.
glm::quat Transform::rotation() const {
    return m_parent ? glm::normalize(m_parent->rotation() * m_localRotation) : m_localRotation;
}

// A per-axis product that ignores rotation, so it is only approximate under a rotated, unevenly
// scaled parent.
glm::vec3 Transform::lossyScale() const {
    return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(m_parent ? glm::vec3(glm::inverse(m_parent->localToWorldMatrix()) * glm::vec4(p, 1.0f))
                              : p);
}

// World rotation is parent times local, so the parent's inverse goes on the left.
void Transform::SetRotation(const glm::quat& r) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * r : r);
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    // Both locals depend on the parent alone, so one change of the world pose is enough.
    if (m_parent) {
        m_localRotation = glm::normalize(glm::inverse(m_parent->rotation()) * r);
        m_localPosition = glm::vec3(glm::inverse(m_parent->localToWorldMatrix()) * glm::vec4(p, 1.0f));
    } else {
        m_localRotation = glm::normalize(r);
        m_localPosition = p;
    }
    MarkWorldDirty();
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

// In Self space the delta follows the object's own axes but isn't scaled: after a turn of 90
// degrees about y, (0, 0, 1) moves it by (1, 0, 0) in the world.
void Transform::Translate(const glm::vec3& delta, Space space) {
    if (space == Space::Self)
        SetPosition(position() + TransformDirection(delta));
    else
        SetPosition(position() + delta);
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat q = EulerToQuat(eulerDegrees);
    if (space == Space::Self)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    // An axis shorter than about 1e-6 has no usable direction, and normalizing zero would give
    // NaN, so nothing turns.
    if (glm::dot(axis, axis) < 1e-12f) return;
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}

// The fourth component 1 lets the translation take part; TransformVector uses 0 to leave it out
// but keeps scale. TransformDirection only rotates, so length is kept.
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

// Keeps the order of the remaining siblings. It neither marks the pose dirty nor reports the
// change; SetParent does both afterwards.
void Transform::DetachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // IsChildOf counts the transform itself, so this also refuses making it its own parent.
    if (parent && parent->IsChildOf(this)) {
        log::Error("SetParent refused: '" + name() + "' cannot become a child of its own descendant");
        return;
    }
    // The world pose must be read before detaching, since without a parent these calls would
    // return the local values.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    SceneObject* obj = gameObject();
    Scene* oldScene = obj ? obj->scene() : nullptr;
    DetachFromParent();
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(this);
    } else if (obj) {
        obj->m_scene = oldScene;  // a new root stays in the scene it was in
    }
    if (worldPositionStays) {
        m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * worldRot) : worldRot;
        const glm::vec3 ps = m_parent ? m_parent->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of scale 2 gives local 3. A parent axis of 0 can't be
        // divided by, so the world value is taken as it is.
        m_localScale = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                 ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                 ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
        m_localPosition =
            m_parent ? glm::vec3(glm::inverse(m_parent->localToWorldMatrix()) * glm::vec4(worldPos, 1.0f))
                     : worldPos;
    }
    // Needed even when the world pose is held, because the cached matrix and the subtree must
    // follow the new parent.
    MarkWorldDirty();
    if (obj) obj->UpdateActiveInHierarchy(m_parent ? m_parent->gameObject()->activeInHierarchy() : true);
    OnHierarchyChanged();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

// Looks at direct children only and returns the first match in sibling order.
Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : m_children)
        if (c->name() == childName) return c;
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, so the largest index means last: for A in [A, B, C, D], 2 gives
    // [B, C, A, D] and 9 becomes 3.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    OnHierarchyChanged();
}

void Transform::SetAsLastSibling() {
    // Far beyond any real child count, so the clamp turns it into the last place.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// True for the transform itself as well, and false for a null ancestor, as the loop ends before
// comparing null.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

}  // namespace engine
