#include "game/content/RaceVisuals.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void Spinner::Start() {
    // Each copy starts at its own angle, so a row of coins does not turn in step. Drawn from a
    // hash of the object's position rather than the shared generator, which the race's rules use.
    const glm::vec3 p = transform()->position();
    m_angle = std::fmod(std::abs(p.x * 37.0f + p.z * 11.0f), 360.0f);
    m_phase = m_angle * 0.0174533f;
    m_base = transform()->localPosition();
}

void Spinner::Update() {
    m_angle = std::fmod(m_angle + degreesPerSecond * engine::Time::deltaTime(), 360.0f);
    transform()->SetRotation(glm::angleAxis(glm::radians(m_angle), glm::vec3(0, 1, 0)) * standing);
    if (bobHeight > 0.0f) {
        m_phase += engine::Time::deltaTime() * 2.5f;
        transform()->SetLocalPosition(m_base + glm::vec3(0.0f, bobHeight * std::sin(m_phase), 0.0f));
    }
}

void ZombieWalk::Start() {
    const glm::vec3 p = transform()->position();
    m_phase = std::fmod(std::abs(p.x * 13.0f + p.z * 7.0f), 6.2832f);
}

void ZombieWalk::Update() {
    m_phase += engine::Time::deltaTime() * stepsPerSecond * 3.14159f;
    const float s = std::sin(m_phase);
    auto swing = [](engine::Transform* t, float pitchDeg, float rollDeg = 0.0f) {
        if (t) t->SetLocalEulerAngles({pitchDeg, 0.0f, rollDeg});
    };
    swing(leftLeg.Get(), 28.0f * s);
    swing(rightLeg.Get(), -28.0f * s);
    // Arms reach forward (a zombie's pose) and flap a little out of step with the legs.
    swing(leftArm.Get(), -80.0f + 10.0f * std::sin(m_phase + 1.2f), 4.0f);
    swing(rightArm.Get(), -74.0f - 10.0f * std::sin(m_phase + 0.4f), -4.0f);
    if (body) {
        body->SetLocalEulerAngles({12.0f, 0.0f, 5.0f * s});
        glm::vec3 lp = body->localPosition();
        lp.y = 0.9f + 0.04f * std::abs(std::cos(m_phase));
        body->SetLocalPosition(lp);
    }
    swing(head.Get(), 10.0f + 6.0f * std::sin(m_phase * 0.5f), 14.0f);
}

}  // namespace game
