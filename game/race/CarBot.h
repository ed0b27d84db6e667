#pragma once
// CarBot: drives a computer car. Its top speed is a share of the player car's base top speed,
// shaped along the track by a speed curve, cut far ahead of the player, raised far behind, and
// cut sharply with another car right in front. It steers on four fixed lanes: every so often it
// probes 45 m ahead in each lane, keeps to the band its neighbours leave free, and heads for a
// trampoline, else (mostly) the nearest clear lane, else the lane whose obstacle is farthest.
// Speeds km/h, distances metres.
#include <glm/glm.hpp>
#include <utility>
#include <vector>
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "game/app/DependencyInjector.h"
#include "game/data/DB.h"
#include "game/data/DesignRecords.h"
#include "game/race/RaceCars.h"
#include "game/race/TriggerSweep.h"

namespace engine {
class Collider;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace game {

class JumpAnimationHolder;

// The bots' lane model: n lanes of width w centred on x = 0.
class LinesDataHolder {
public:
    struct Line {
        float XPos = 0.0f;
        engine::Ref<engine::Collider> NearestObstacleCollider;
        float NearestObstacleDistance = 0.0f;  // metres ahead; 0 when nothing was found
    };
    static constexpr float PROBE_DISTANCE = 45.0f;  // metres
    LinesDataHolder(int count = 4, float width = 7.0f);
    std::vector<Line> lines;
    // Probes each lane from (lane x, y, z) along +z for obstacles on "ObstaclesForBot".
    void UpdateLines(const glm::vec3& from);
};

class CarBot final : public engine::Component, public IRaceBot {
public:
    static constexpr float DISTANCE_FWD_TO_DISABLE_BOT_COLLISIONS = 125.0f;
    static constexpr float REMOVE_BELOW_Y = -10.0f;

    float MaxSpeedValue = 250.0f;  // MaxSpeed, km/h
    float acceleration = 5.0f;
    float ObstacleSpeedCoef = 0.3f;
    float myTurnSpeed = 5.0f;     // m/s sideways
    float myRotateSpeed = 50.0f;  // degrees per second
    float jumpHeight = 10.0f, jumpTime = 1.8f;
    float BotMaxSpeedCoefTotal = 1.0f;
    float currentSpeed = 0.0f;
    float carTargetMovePos = 0.0f;
    float nextLineUpdateZPos = 0.0f;
    LinesDataHolder linesData;
    BotSettings botSettings;
    std::vector<engine::Ref<engine::ParticleSystem>> smokes;
    std::vector<engine::Ref<engine::MeshRenderer>> renderersToPaint;
    engine::Ref<engine::SceneObject> explosionFX;
    bool isDead = false;
    bool isJumping = false;
    float currentJumpHeight = 0.0f;
    float curAngle = 0.0f;
    int place = 10;
    bool finished = false;
    engine::Ref<JumpAnimationHolder> jumpAnimationHolder, maxSpeedByZPosHolder;

    DB* dbManager = nullptr;
    static auto DependencyFields() {
        return DI::Dependencies<CarBot>().Field("dbManager", &CarBot::dbManager);
    }

    // --- IRaceBot ---
    void SetupbotSettings(const BotSettings& settings) override;
    float MaxSpeed() const override { return MaxSpeedValue; }
    void SetMaxSpeed(float kmph) override { MaxSpeedValue = kmph; }
    void SetCurrentSpeedToMax() override { currentSpeed = MaxSpeedValue; }
    void SetPlace(int p) override { place = p; }
    int Place() const override { return place; }
    bool Finished() const override { return finished; }
    float ZPosition() const override;

    void SetDead();
    void PaintWith(const glm::vec4& color);

    // The speed factor another car at `other` puts on a bot at `self` (1: no effect).
    static float GetSpeedCoefByOtherCarPos(const glm::vec3& self, const glm::vec3& other);
    // The first factor other than 1 over the controller's bots, else the player car's.
    float GetForwardCarOrBotObstacleCoef() const;
    // The x band (left, right) the neighbouring cars leave this bot.
    std::pair<float, float> GetXPositionSctrictByOtherCars() const;
    // Probes the lanes and picks the next target x (and when to look again).
    float CalculateTargetXPos();
    // The lane choice on lanes already probed, inside `band`.
    float ChooseTargetXPos(const std::pair<float, float>& band);

    engine::Task TrampolineJump();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // One racing frame of `dt` seconds.
    void RaceStep(float dt);

private:
    void SmokeOff();
    void MoveSideways(float s, float dt);
    std::vector<glm::vec3> OtherCarPositions() const;
    void HandleTrigger(engine::Collider& other);
    bool m_ready = false;
    // A slow frame's move is swept for the triggers it passed through.
    TriggerSweep m_sweep;
};

}  // namespace game
