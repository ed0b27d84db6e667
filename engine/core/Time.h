#pragma once
// Time: the frame clock. Game time is scaled by timeScale (0 pauses it); real time is not. All
// values are seconds. Read through the static accessors, which refer to the current Engine.

#include <cstdint>
#include <memory>

namespace engine {

// A monotonic clock in seconds. The engine reads it once per frame.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double Now() = 0;
};

// The wall clock (std::chrono::steady_clock) counted from construction.
class SteadyClock final : public IClock {
public:
    SteadyClock();
    double Now() override;

private:
    std::int64_t m_startNs;
};

// A clock that moves only when told: tests and the headless runner advance it by a fixed frame time.
class ManualClock final : public IClock {
public:
    double Now() override { return m_now; }
    void Advance(double seconds) { m_now += seconds; }
    void Set(double seconds) { m_now = seconds; }

private:
    double m_now = 0.0;
};

// The engine's frame-time record (one per Engine).
struct TimeState {
    float deltaTime = 0.0f;          // scaled; equals fixedDeltaTime inside FixedUpdate
    float unscaledDeltaTime = 0.0f;  // real seconds since the previous frame (capped)
    float timeScale = 1.0f;          // >= 0; 0 pauses game time and fixed steps
    double time = 0.0;               // game time since start-up (scaled)
    double unscaledTime = 0.0;       // real time at the start of this frame since start-up
    double fixedTime = 0.0;          // game time of the last fixed step
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame counts as this long
    int maxFixedStepsPerFrame = 8;         // fixed steps beyond this in one frame are dropped
    double fixedAccumulator = 0.0;
    std::int64_t frameCount = 0;  // frames started since start-up
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // Engine::SetTimeScale: negative is 0, NaN/inf refused
    static float time();                    // game time (scaled), seconds since start-up
    static float unscaledTime();
    static float fixedDeltaTime();
    static float realtimeSinceStartup();  // read from the clock now, not at frame start
    static double realtimeSinceStartupAsDouble();
    static std::int64_t frameCount();
};

}  // namespace engine
