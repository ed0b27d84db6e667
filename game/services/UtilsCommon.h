#pragma once
// UtilsCommon: the shared utility operations. SafeCall is the game's guard around callbacks and
// events (the engine's GuardedCall): whatever an action throws is logged as an exception entry and
// never reaches the caller. No state.

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class UtilsCommon {
public:
    // Does nothing for an empty action; otherwise runs it and logs any exception it raises.
    template <class F>
    static void SafeCall(const F& action) {
        if (!IsSet(action)) return;
        engine::GuardedCall({}, [&] { action(); });
    }
    template <class F, class T>
    static void SafeCall(const F& action, const T& param) {
        if (!IsSet(action)) return;
        engine::GuardedCall({}, [&] { action(param); });
    }

    // A uniform pick from `list`, or T's default for none or an empty list (no number is drawn then).
    template <class T>
    static T GetRandom(const std::vector<T>* list) {
        if (!list || list->empty()) return T{};
        return (*list)[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list->size())))];
    }
    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        return GetRandom(&list);
    }

    // "1st", "2nd", "3rd", else "{0}th" (21 gives "21th").
    static std::string GetPlaceString(int place);
    // |a - b| < epsilon, strictly.
    static bool IsAproxEqual(float a, float b, float epsilon);
    // zeroShift + sin(phase + t * xScale) * yScale, t the scaled game time in seconds.
    static float GetSinusoidByTime(float zeroShift, float yScale, float xScale, float phase);
    // Sets `layer` (0..31) on the object and its descendants; inactive descendants only when asked.
    static void SetLayerForGO(engine::SceneObject* gameObject, int layer, bool includeInactive);
    // Destroys the direct children, last to first (they go at the end of the frame).
    static void DestroyChilds(engine::SceneObject* gameObject);
    // Instantiates the template at `prefabName` at the world pose, under `parent` keeping the world
    // pose; nullptr (logged) for an empty or unknown path.
    static engine::SceneObject* LoadAndSpawnGOPrefab(const std::string& prefabName, const glm::vec3& position,
                                                     const glm::quat& rotation,
                                                     engine::Transform* parent = nullptr);
    // The readiness test of the not-enough-money popup: always false, so that popup never offers
    // its free-money button. The live answer comes from the rewarded-ads manager's own test.
    static bool IsAdvertismentReady();

    // Logs the exception being handled as an exception entry (call inside a catch block).
    static void LogCurrentException();

private:
    template <class F>
    static bool IsSet(const F& f) {
        if constexpr (std::is_constructible_v<bool, const F&>) {
            return static_cast<bool>(f);
        } else {
            return true;
        }
    }
};

}  // namespace game
