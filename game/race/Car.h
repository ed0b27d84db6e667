#pragma once
// Car: drives the player's car. It speeds up by itself towards a top speed made of its base
// values, the bought upgrades, the start boost and nitro; travels along world +z; slides sideways
// towards the x the player's finger asks for, with a drift yaw of up to 40 degrees; and reacts to
// what its trigger touches: coins, zombies, obstacles, trampolines, pickups, 360-degree ramps, the
// finish and bots. Speeds are km/h, distances metres.
//
// Every car template carries both Car and CarBot; the race controller disables the one that does
// not drive. A disabled Car does nothing, its triggers included.
#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "game/app/DependencyInjector.h"
#include "game/data/DB.h"
#include "game/data/DesignRecords.h"
#include "game/profile/UserDataSaveHolder.h"
#include "game/race/RaceCars.h"
#include "game/race/TriggerSweep.h"

namespace engine {
class Collider;
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

namespace game {

class GameController;
class JumpAnimationHolder;
class UserDataController;

class Car final : public engine::Component, public IRaceCar {
public:
    static constexpr float HALF_ROAD_STEER_RANGE = 13.0f;  // metres either side of x = 0
    static constexpr float MAX_DRIFT_ANGLE = 40.0f;        // degrees
    static constexpr float TURN_360_TIME = 0.5f;           // seconds
    static constexpr float DRIFT_HISS_ANGLE = 8.0f;        // degrees of drift from which the tyres hiss
    static constexpr const char* MAGNET_TRIGGER_PREF_PATH = "Race/MagnetTrigger";

    // --- Template values ---
    float MaxSpeed = 250.0f;          // km/h
    float acceleration = 5.0f;        // km/h per second
    float overspeedBreakCoef = 5.0f;  // per second
    float ObstacleSpeedCoef = 0.3f;   // speed factor after an obstacle without HittableObstacle
    float myTurnSpeed = 5.0f;         // per second
    float myRotateSpeed = 50.0f;      // degrees per second
    float carInputWidth = 0.5f;       // metres off the steering half-range
    float jumpHeight = 10.0f;         // metres
    float jumpTime = 1.8f;            // seconds
    float maxHP = 100.0f;
    std::vector<engine::Ref<engine::ParticleSystem>> smokes;
    std::vector<engine::Ref<engine::SceneObject>> nitros;
    std::vector<engine::Ref<engine::SceneObject>> fwdWheels;
    std::vector<engine::Ref<engine::MeshRenderer>> renderersToPaint;

    // --- State ---
    float currentSpeed = 0.0f;  // km/h
    float currentHP = 0.0f;
    int place = 10;
    bool finished = false;
    float coinsUpgradeMultiplier = 1.0f;
    float constTopSpeedUpgradeValue = 0.0f, constAccelerationUpgradeValue = 0.0f;
    float boostTopSpeedUpgradeValue = 0.0f, boostAccelerationUpgradeValue = 0.0f, boostMaxZPos = 0.0f;
    float curerntActiveNitroCount = 0.0f, curerntActiveShieldCount = 0.0f, curerntActiveMagnetCount = 0.0f;
    bool isJumping = false, isTurning360 = false;
    float currentJumpHeight = 0.0f;
    float carTargetMovePos = 0.0f;  // metres
    float curAngle = 0.0f;          // degrees
    engine::Ref<engine::SceneObject> magnetInstance;
    engine::Ref<JumpAnimationHolder> jumpAnimationHolder;
    BonusSettings bonusSettings;

    // Injected; the profile is also found through the race controller's profile.
    DB* dbMandager = nullptr;
    UserDataController* userData = nullptr;
    static auto DependencyFields() { return DI::Dependencies<Car>().Field("dbMandager", &Car::dbMandager); }

    // --- Derived ---
    bool IsMagnetActive() const { return curerntActiveMagnetCount > 0.0f; }
    bool IsShieldActive() const { return curerntActiveShieldCount > 0.0f; }
    bool IsNitroActive() const { return curerntActiveNitroCount > 0.0f; }
    float MaxSpeedTotal() const;
    float AccelerationTotal() const;
    float GetCurrentSpeedMpS() const { return currentSpeed * 0.2777778f; }
    // The player's settings (defaults without a profile).
    UserSettings Settings() const;

    // --- IRaceCar ---
    void SetPlace(int p) override { place = p; }
    int Place() const override { return place; }
    bool Finished() const override { return finished; }
    float ZPosition() const override;
    void ApplyColor(const Rgba& color) override;
    float CoinsUpgradeMultiplier() const override { return coinsUpgradeMultiplier; }
    float BaseMaxSpeed() const override { return MaxSpeed; }

    // --- Frame tasks ---
    engine::Task UseNitro();
    engine::Task UseShield();
    engine::Task UseMagnet(bool magnetForAd);
    engine::Task Turn360();
    engine::Task TrampolineJump();

    // Reads the bought upgrade levels (entering the race).
    void ApplyUpgrades();
    // One racing frame of `dt` seconds (the per-frame step calls it while racing).
    void RaceStep(float dt);

    // The drift angle, degrees, of `t` against world direction `dir` (atan of local x over local z).
    static float GetDriftAngle(const engine::Transform& t, const glm::vec3& dir);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void OnGameStateChanged(GameState state);
    void MoveSideways(float s, float dt);
    void UpdateSmokesAndWheels(float drift);
    void UpdateEngineTone();
    void HandleTrigger(engine::Collider& other);
    void SetNitrosVisible(bool visible);
    void LightImpact() const;
    bool InMainState() const;
    UserDataController* Profile() const;
    engine::Ref<GameController> m_controller;
    bool m_ready = false;
    bool m_engineToneOn = false;
    // A slow frame's move is swept for the triggers it passed through.
    TriggerSweep m_sweep;
};

}  // namespace game
