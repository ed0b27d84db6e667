/*
 * Moves the player's car through a race and applies what it runs into. Start fetches the settings
 * and subscribes to the game state; entering Racing works out the upgrade values, and from then on
 * Update runs one RaceStep per frame: speed, forward motion, trigger sweep, steering, then smoke
 * and wheels. Triggers from the sweep and from the physics callback meet in HandleTrigger, which
 * changes speed, reports to the GameController or starts a timed task. Those tasks keep counters
 * and flags that the speed, steering and hit code reads while they run.
 */
#include "game/race/Car.h"

#include <algorithm>
#include <cmath>
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/app/MainState.h"
#include "game/app/States.h"
#include "game/audio/GameAudio.h"
#include "game/data/CarUpgrade.h"
#include "game/data/DB.h"
#include "game/profile/UserDataController.h"
#include "game/race/CarBot.h"
#include "game/race/Coin.h"
#include "game/race/GameController.h"
#include "game/race/HittableObstacle.h"
#include "game/race/RaceHelpers.h"
#include "game/race/UserDataRaceProfile.h"
#include "game/ui/InputPanel.h"

namespace game {

namespace {

// The clamp keeps a long frame from carrying the result past b: from 120 to 100 with t = 1.5 gives
// 100, not 90.
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

// Worked out anew at each call from the car's position and the nitro state, so the limit drops at
// once when the car passes boostMaxZPos or the nitro ends. currentSpeed does not drop with it;
// RaceStep eases it down.
float Car::MaxSpeedTotal() const {
    const bool boost = ZPosition() < boostMaxZPos;
    return MaxSpeed + constTopSpeedUpgradeValue + (boost ? boostTopSpeedUpgradeValue : 0.0f) +
           (IsNitroActive() ? bonusSettings.nitroAddMaxSpeed : 0.0f);
}

// Tests the same boost and nitro conditions as MaxSpeedTotal, so the extra acceleration and the
// extra top speed begin and end together.
float Car::AccelerationTotal() const {
    const bool boost = ZPosition() < boostMaxZPos;
    return acceleration + constAccelerationUpgradeValue + (boost ? boostAccelerationUpgradeValue : 0.0f) +
           (IsNitroActive() ? bonusSettings.nitroAddAcceleration : 0.0f);
}

float Car::ZPosition() const {
    return transform()->position().z;
}

// A directly set userData wins over the controller's profile. The result is null when neither
// gives a UserDataController, and callers must allow for that: Settings falls back to defaults and
// ApplyUpgrades to level 0.
UserDataController* Car::Profile() const {
    if (userData) return userData;
    GameController* gc = GameController::Instance();
    if (auto* p = gc ? dynamic_cast<UserDataRaceProfile*>(gc->profile) : nullptr) return &p->controller();
    return nullptr;
}

UserSettings Car::Settings() const {
    const UserDataController* p = Profile();
    return p ? p->userSettings : UserSettings{};
}

bool Car::InMainState() const {
    // Without the application's state machine (tests, benchmarks) the race is all there is.
    if (!States::isInited()) return true;
    // With no current state the cast gives null as well, so the car then counts as outside the
    // main state.
    return dynamic_cast<MainState*>(States::current()) != nullptr;
}

void Car::ApplyColor(const Rgba& color) {
    const glm::vec4 c(color.r, color.g, color.b, color.a);
    for (const auto& r : renderersToPaint)
        if (r && r->material()) r->material()->SetColor("_MaskedColor", c);
}

// Injection comes before the first use of dbMandager, and m_ready is set last because Update does
// nothing without it. Outside the main state the method returns before any of this, leaving the
// car without a subscription.
void Car::Start() {
    if (!InMainState()) return;
    DI::DependencyInjector::MakeDependenciesInjected(this);
    if (dbMandager && dbMandager->dataHolder()) bonusSettings = dbMandager->dataHolder()->bonusSettings;
    if (engine::Resources::HasTemplate(JumpAnimationHolder::PREF_PATH)) {
        if (engine::SceneObject* h =
                engine::Resources::Instantiate(engine::Resources::Load(JumpAnimationHolder::PREF_PATH)))
            jumpAnimationHolder = h->GetComponent<JumpAnimationHolder>();
    }
    if (!jumpAnimationHolder)
        engine::log::Error("Car: no jump curve (\"Race/JumpAnimationHolder\"); jumps stay flat");
    // A negative layer number, as for a name that is not found, becomes layer 0.
    gameObject()->SetLayer(std::max(0, engine::layers::NameToLayer("Player")));
    m_controller = GameController::Instance();
    if (m_controller) {
        // Removing first keeps a repeated Start from subscribing twice, which would run the
        // handler twice per change.
        m_controller->onGameStateChanged.Remove(this, &Car::OnGameStateChanged);
        m_controller->onGameStateChanged.Add(this, &Car::OnGameStateChanged);
    }
    // Called directly to stop the smoke before the race; for Prestart the handler returns before
    // it touches the upgrades.
    OnGameStateChanged(GameState::Prestart);
    currentHP = maxHP;
    m_ready = true;
}

// The subscription points at this car, so it must be gone before the car is, or a later state
// change would call into a destroyed object.
void Car::OnDestroy() {
    if (m_controller) m_controller->onGameStateChanged.Remove(this, &Car::OnGameStateChanged);
}

void Car::OnGameStateChanged(GameState state) {
    for (const auto& s : smokes) {
        if (!s) continue;
        if (state == GameState::Racing)
            s->Play();
        else
            s->Stop();
    }
    if (state != GameState::Racing) return;
    ApplyUpgrades();
    if (m_controller && m_controller->gotMagnetForAd) StartTask(UseMagnet(true));
}

// Resets each group of values before filling it, so running it again does not add upgrades up. A
// missing record or level 0 leaves the neutral values: 0 for the additions and 1 for the coin
// multiplier.
void Car::ApplyUpgrades() {
    const UserDataController* p = Profile();
    auto level = [&](UpgradeType t) { return p ? p->GetCurrentUpgradeLvl(t) : 0; };
    auto record = [&](UpgradeType t) { return dbMandager ? dbMandager->GetCarUpgrade(t) : nullptr; };
    constTopSpeedUpgradeValue = constAccelerationUpgradeValue = 0.0f;
    if (const CarUpgrade* u = record(UpgradeType::Speed); u && level(UpgradeType::Speed) > 0) {
        const int l = level(UpgradeType::Speed);
        constTopSpeedUpgradeValue = u->Interpolate(u->minLvlAddTopSpeedValue, u->maxLvlAddTopSpeedValue, l);
        constAccelerationUpgradeValue =
            u->Interpolate(u->minLvlAddAccelerationValue, u->maxLvlAddAccelerationValue, l);
    }
    coinsUpgradeMultiplier = 1.0f;
    if (const CarUpgrade* u = record(UpgradeType::Coins); u && level(UpgradeType::Coins) > 0)
        coinsUpgradeMultiplier = u->Interpolate(u->minLvlMultiplyCoinsValue, u->maxLvlMultiplyCoinsValue,
                                                level(UpgradeType::Coins));
    boostTopSpeedUpgradeValue = boostAccelerationUpgradeValue = boostMaxZPos = 0.0f;
    if (const CarUpgrade* u = record(UpgradeType::StartBoost); u && level(UpgradeType::StartBoost) > 0) {
        const int l = level(UpgradeType::StartBoost);
        boostTopSpeedUpgradeValue = u->Interpolate(u->minLvlAddTopSpeedValue, u->maxLvlAddTopSpeedValue, l);
        boostAccelerationUpgradeValue =
            u->Interpolate(u->minLvlAddAccelerationValue, u->maxLvlAddAccelerationValue, l);
        // Compared with the car's world z, not with the distance it has driven, so the boost
        // stretch is measured from z = 0.
        boostMaxZPos = u->maxZDistanceBoost;
    }
}

void Car::Update() {
    if (!m_ready || !InMainState()) return;
    GameController* gc = GameController::Instance();
    if (!gc || gc->currentState() != GameState::Racing) return;
    // A paused race (time scale 0) holds the engine tone; it starts again with the next frame that drives.
    if (engine::Time::timeScale() == 0.0f) {
        // The flag limits the stop call to the first paused frame; UpdateEngineTone sets it again
        // once the car drives.
        if (m_engineToneOn) GameAudio().StopEngineTone();
        m_engineToneOn = false;
        return;
    }
    RaceStep(engine::Time::deltaTime());
    UpdateEngineTone();
}

void Car::UpdateEngineTone() {
    // The race may have ended within this step (the car's hit points ran out): the controller
    // has stopped the tone then, and it stays stopped.
    GameController* gc = GameController::Instance();
    if (gc && gc->currentState() != GameState::Racing) return;
    EngineTone tone;
    tone.speed = std::max(0.0f, currentSpeed);
    // The floor of 1 gives the sound a top speed above zero, so speed relative to it is always
    // defined.
    tone.topSpeed = std::max(1.0f, MaxSpeedTotal());
    tone.nitro = IsNitroActive();
    // A 360-degree turn spins the car on purpose; only a sideways slide hisses.
    tone.drifting = !isTurning360 && std::fabs(curAngle) >= DRIFT_HISS_ANGLE;
    GameAudio().SetEngineTone(tone);
    m_engineToneOn = true;
}

void Car::RaceStep(float dt) {
    const float top = MaxSpeedTotal();
    // The acceleration step may pass the limit a little, and the other branch then pulls the speed
    // back. At top 100, speed 99.9, acceleration 20 and dt 0.02 the speed becomes 100.3; with
    // overspeedBreakCoef 2 the next frame brings it to 100.288.
    if (currentSpeed < top)
        currentSpeed += AccelerationTotal() * dt;
    else
        currentSpeed = Lerp(currentSpeed, top, dt * overspeedBreakCoef);
    // 0.2777778 is 1/3.6, the factor from km/h to m/s: speed 72 at dt 0.02 moves the car 0.4
    // units.
    const float forward = currentSpeed * 0.2777778f * dt;
    transform()->Translate(glm::vec3(0.0f, 0.0f, forward), engine::Space::World);
    // Takes the distance just moved, so it has to follow the Translate. Triggers handled here can
    // change the speed or start a jump.
    m_sweep.Sweep(*this, forward, gameObject()->layer(), [this](engine::Collider& c) { HandleTrigger(c); });

    carTargetMovePos = InputPanel::XInput * (HALF_ROAD_STEER_RANGE - carInputWidth);
    const float x = transform()->position().x;
    // Within 0.01 of the target nothing moves, which stops the car from twitching around it. The
    // sign passed on is that of car minus target, so 1 means the target lies at a smaller x.
    if (std::fabs(x - carTargetMovePos) > 0.01f) MoveSideways(x - carTargetMovePos > 0.0f ? 1.0f : -1.0f, dt);
    UpdateSmokesAndWheels(GetDriftAngle(*transform(), glm::vec3(0.0f, 0.0f, 1.0f)));
    if (currentHP <= 0.0f)
        if (GameController* gc = GameController::Instance()) gc->SetState(GameState::RaceFinished);
}

// Each step covers a share of the remaining gap, so the car slows as it nears the target. With a
// gap of 2, dt 0.02, myTurnSpeed 5 and sensitivity 1 it moves 0.2; during a jump or a 360 turn, at
// 30 % of the turn speed, 0.06.
void Car::MoveSideways(float s, float dt) {
    if (engine::Time::timeScale() == 0.0f) return;
    const float k = (isJumping || isTurning360) ? myTurnSpeed * 0.3f : myTurnSpeed;
    const float x = transform()->position().x;
    transform()->Translate(glm::vec3((carTargetMovePos - x) * dt * k * Settings().Sensetivity, 0.0f, 0.0f),
                           engine::Space::World);
    // During a 360 turn the Turn360 task owns the car's rotation, so steering changes only the
    // position.
    if (isTurning360) return;
    const float d = GetDriftAngle(*transform(), glm::vec3(0.0f, 0.0f, 1.0f));
    curAngle = d;
    // Opposite signs mean this step would push the angle further out; at the limit it is left as
    // it is. Equal signs lead back towards zero and go on.
    if (std::fabs(d) >= MAX_DRIFT_ANGLE && d * s < 0.0f) return;
    // c is the angle aimed for, and dt lets only part of the difference through. With a limit of
    // 30, d = 10, myRotateSpeed 50 and s = -1, c is 60 clamped to 30, so at dt 0.02 the car turns
    // 0.4 degrees.
    const float c = std::clamp(d - myRotateSpeed * s, -MAX_DRIFT_ANGLE, MAX_DRIFT_ANGLE);
    transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), -(c - curAngle) * dt, engine::Space::Self);
}

float Car::GetDriftAngle(const engine::Transform& t, const glm::vec3& dir) {
    const glm::vec3 local = t.InverseTransformDirection(dir);
    const float a = std::fabs(local.x) < 0.01f ? 0.0f : local.x;
    const float b = std::fabs(local.z) < 0.01f ? 0.0f : local.z;
    if (b == 0.0f) return 0.0f;
    return std::atan(a / b) * 57.29578f;
}

void Car::UpdateSmokesAndWheels(float drift) {
    const float top = MaxSpeedTotal();
    for (const auto& s : smokes) {
        if (!s) continue;
        s->startSpeed = currentSpeed * 0.2777778f * 0.7f;
        // Scales with the share of top speed: 50 of 100 gives 45. The test avoids dividing by a
        // top speed of zero.
        s->emissionRateMultiplier = top > 0.0f ? currentSpeed / top * 90.0f : 0.0f;
        glm::vec3 e = s->transform()->localEulerAngles();
        s->transform()->SetLocalEulerAngles(glm::vec3(e.x, 2.0f * drift, e.z));
    }
    for (const auto& w : fwdWheels) {
        if (!w) continue;
        glm::vec3 e = w->transform()->localEulerAngles();
        w->transform()->SetLocalEulerAngles(glm::vec3(e.x, drift, e.z));
    }
}

// Does nothing where the platform offers no haptics service.
void Car::LightImpact() const {
    if (auto* h = engine::Engine::Get().services().Get<engine::IHaptics>()) h->LightImpact();
}

void Car::OnTriggerEnter(engine::Collider& other) {
    // A trigger the sweep or the car's other collider already handled is not handled again.
    if (!m_sweep.TakeReported(other)) return;
    HandleTrigger(other);
}

// Acts on the first matching tag and ignores an object with none of them. Trampoline and nitro
// objects stay in the scene, while magnet, shield and 360 pickups are destroyed once their task is
// started.
void Car::HandleTrigger(engine::Collider& other) {
    if (!enabled()) return;
    engine::SceneObject* o = other.gameObject();
    GameController* gc = GameController::Instance();
    const std::string& tag = o->tag();
    if (tag == "Obstacle" || tag == "Zombie") {
        const bool zombie = tag == "Zombie";
        auto* hit = o->GetComponentInParent<HittableObstacle>();
        // A knocked-away obstacle or zombie is neither hit nor paid a second time.
        if (hit && hit->knockedAway()) return;
        if (zombie && gc) gc->AddRaceCoinsFrom(GameController::RaceCoinsSource::Zombie);
        const UserSettings settings = Settings();
        GameAudio().PlaySound(zombie ? SoundId::ZombieHit : SoundId::ObstacleKnock);
        if (hit) {
            // A shield spares the car the slowdown and the collision count, but the obstacle is
            // still knocked away and a zombie still pays. Without one, coefficient 0.8 takes speed
            // 100 to 80 and counts a collision; a coefficient of 1 or more counts none.
            if (!IsShieldActive()) {
                currentSpeed *= hit->obstacleSpeedCoef;
                if (hit->obstacleSpeedCoef < 1.0f && gc) gc->IncreaseCollisionsToLoose();
            }
            // Must come after the slowdown: the obstacle receives the reduced speed.
            hit->OnHitByPlayer(currentSpeed, transform()->position());
            if ((settings.VibrateOnObstacles && !zombie && hit->obstacleSpeedCoef < 1.0f) ||
                (settings.VibrateOnZombies && zombie))
                LightImpact();
        } else {
            if (!IsShieldActive()) {
                currentSpeed *= ObstacleSpeedCoef;
                if (gc) gc->IncreaseCollisionsToLoose();
            }
            engine::Engine::Get().Destroy(o);
        }
    } else if (tag == "Trampoline") {
        GameAudio().PlaySound(SoundId::Trampoline);
        StartTask(TrampolineJump());
    } else if (tag == "Nitro") {
        GameAudio().PlaySound(SoundId::NitroPickup);
        StartTask(UseNitro());
    } else if (tag == "Coin") {
        Coin::Collect(*o);
    } else if (tag == "Finish") {
        // Set before the state change, so a second finish trigger, even one raised while the
        // handlers run, ends nothing twice.
        if (finished) return;
        finished = true;
        GameAudio().PlaySound(SoundId::Finish);
        if (gc) gc->SetState(GameState::RaceFinished);
    } else if (tag == "Magnet") {
        GameAudio().PlaySound(SoundId::MagnetPickup);
        StartTask(UseMagnet(false));
        engine::Engine::Get().Destroy(o);
    } else if (tag == "Turn360") {
        GameAudio().PlaySound(SoundId::Turn360);
        if (gc) gc->AddRaceCoinsFrom(GameController::RaceCoinsSource::Turn360);
        StartTask(Turn360());
        engine::Engine::Get().Destroy(o);
    } else if (tag == "Shield") {
        GameAudio().PlaySound(SoundId::ShieldPickup);
        StartTask(UseShield());
        engine::Engine::Get().Destroy(o);
    }
}

void Car::OnCollisionEnter(const engine::Collision& collision) {
    if (!enabled() || !collision.gameObject) return;
    // Physical contact matters only with bots; obstacles and pickups come through the triggers.
    if (collision.gameObject->layer() != engine::layers::NameToLayer("Bot")) return;
    GameAudio().PlaySound(SoundId::BotCrash);
    if (auto* bot = collision.gameObject->GetComponentInParent<CarBot>()) bot->SetDead();
    if (Settings().VibrateOnCars)
        if (auto* h = engine::Engine::Get().services().Get<engine::IHaptics>()) h->Vibrate();
}

void Car::SetNitrosVisible(bool visible) {
    for (const auto& n : nitros)
        if (n) n->SetActive(visible);
}

// Each pickup runs its own timer and the count tells how many are running, so only the last one to
// end hides the flames. With a duration of 3, pickups at 0 and 2 keep nitro on until 5. Overlap
// lengthens the effect but does not double it, since the speed totals add the bonus once.
engine::Task Car::UseNitro() {
    engine::log::Info("UseNitro start!!");
    SetNitrosVisible(true);
    curerntActiveNitroCount += 1.0f;
    co_await engine::WaitSeconds{bonusSettings.nitroDuration};
    curerntActiveNitroCount -= 1.0f;
    if (curerntActiveNitroCount <= 0.0f) {
        curerntActiveNitroCount = 0.0f;
        SetNitrosVisible(false);
    }
    engine::log::Info("UseNitro end!!");
}

// Counts overlapping shields as UseNitro does; HandleTrigger asks for the state at each hit.
engine::Task Car::UseShield() {
    engine::log::Info("UseShield start!!");
    curerntActiveShieldCount += 1.0f;
    co_await engine::WaitSeconds{bonusSettings.shieldDuration};
    curerntActiveShieldCount = std::max(0.0f, curerntActiveShieldCount - 1.0f);
    engine::log::Info("UseShield end!!");
}

// Overlapping magnets share one instance: it is created only when there is none and destroyed by
// the last timer to end. The flag merely selects the duration, so a magnet from a video and one
// picked up on the road share the same count.
engine::Task Car::UseMagnet(bool magnetForAd) {
    engine::log::Info("UseMagnet start!!");
    curerntActiveMagnetCount += 1.0f;
    if (!magnetInstance) {
        if (engine::SceneObject* m = engine::Resources::Instantiate(
                engine::Resources::Load(MAGNET_TRIGGER_PREF_PATH), transform()->position()))
            magnetInstance = m;
    }
    co_await engine::WaitSeconds{magnetForAd ? bonusSettings.magnetForAdDuration
                                             : bonusSettings.magnetDuration};
    curerntActiveMagnetCount -= 1.0f;
    if (curerntActiveMagnetCount <= 0.0f) {
        curerntActiveMagnetCount = 0.0f;
        if (magnetInstance) engine::Engine::Get().Destroy(magnetInstance.Get());
        magnetInstance = nullptr;
    }
    engine::log::Info("UseMagnet end!!");
}

engine::Task Car::Turn360() {
    // A second pickup during a spin adds no rotation; HandleTrigger has already paid its coins by
    // then.
    if (isTurning360) co_return;
    isTurning360 = true;
    float timeLeft = TURN_360_TIME;
    while (timeLeft > 0.0f) {
        const float dt = engine::Time::deltaTime();
        // Turns by the frame's share of a full circle: with TURN_360_TIME 1 and dt 0.02 that is
        // 7.2 degrees.
        transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), dt / TURN_360_TIME * 360.0f, engine::Space::Self);
        timeLeft -= dt;
        co_await engine::NextFrame{};
    }
    isTurning360 = false;
}

// Not a coroutine itself: it hands back the task made by RunTrampolineJump for StartTask to run.
// While isJumping is set, MoveSideways steers at 30 %.
engine::Task Car::TrampolineJump() {
    return RunTrampolineJump(transform(), jumpAnimationHolder, jumpHeight, jumpTime, isJumping,
                             currentJumpHeight);
}

}  // namespace game
