#pragma once
// Conversions between the engine's glm types and Bullet's (internal to engine/physics).

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::bt {

inline btVector3 Vec(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 Vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion Quat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat Quat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform Pose(const glm::vec3& p, const glm::quat& r) {
    return btTransform(Quat(r), Vec(p));
}

}  // namespace engine::bt
