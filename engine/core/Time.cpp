/*
 * Implements the steady clock, the checked change of time scale and the static accessors, which
 * read the current engine's frame record on each call and keep no state.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

SteadyClock::SteadyClock()
    : m_startNs(std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count()) {}

double SteadyClock::Now() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    // Subtracting as integers first keeps the nanoseconds exact; only the small difference becomes
    // a double.
    return static_cast<double>(ns - m_startNs) * 1e-9;
}

void Engine::SetTimeScale(float scale) {
    // This check must precede the clamp: std::max(0.0f, NaN) gives 0, which would silently pause
    // the game.
    if (!std::isfinite(scale)) {
        log::Error(fmt::format("Time scale {} refused; it stays {}", scale, m_time.timeScale));
        return;
    }
    m_time.timeScale = std::max(0.0f, scale);
}

float Time::deltaTime() {
    return Engine::Get().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Get().time().unscaledDeltaTime;
}
float Time::timeScale() {
    return Engine::Get().time().timeScale;
}
void Time::SetTimeScale(float scale) {
    Engine::Get().SetTimeScale(scale);
}
// Narrowed from double, so steps get coarser as time grows: past 65536 seconds neighbouring floats
// are about 0.008 apart.
float Time::time() {
    return static_cast<float>(Engine::Get().time().time);
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::Get().time().unscaledTime);
}
float Time::fixedDeltaTime() {
    return Engine::Get().time().fixedDeltaTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::Get().realtimeSinceStartup());
}
// Keeps the full precision that the float version drops.
double Time::realtimeSinceStartupAsDouble() {
    return Engine::Get().realtimeSinceStartup();
}
std::int64_t Time::frameCount() {
    return Engine::Get().time().frameCount;
}

}  // namespace engine
