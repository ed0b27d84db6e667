/*
 * Races one computer car frame by frame and turns it into a falling wreck once SetDead is called.
 * Update waits for Start, then hands racing frames to RaceStep, which sets the speed, moves the
 * car along world +z, sweeps that move for triggers, chooses a lane when the last choice has run
 * out, and slides towards it. Hits reach HandleTrigger from the sweep or from OnTriggerEnter and
 * change currentSpeed or MaxSpeedValue, which the next frame's speed step reads.
 */
#include "game/race/CarBot.h"

#include <algorithm>
#include <cmath>
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/data/DB.h"
#include "game/race/Car.h"
#include "game/race/GameController.h"
#include "game/race/HittableObstacle.h"
#include "game/race/RaceHelpers.h"
#include "game/services/UtilsCommon.h"

namespace game {

namespace {

// The clamp matters on slow frames: RaceStep passes dt * 5, which exceeds 1 once a frame lasts
// over 0.2 s, and the result then lands on b instead of overshooting it.
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

int LayerOf(const char* name) {
    return engine::layers::NameToLayer(name);
}

// The bot's whole hierarchy changes layer: its trigger box is a child object, and the physics
// filters each collider by its own object's layer.
void MoveToLayer(engine::SceneObject* bot, int layer) {
    if (layer >= 0) UtilsCommon::SetLayerForGO(bot, layer, true);
}

// Gives an empty reference when the template is missing or has no JumpAnimationHolder. RaceStep
// copes with an empty speed curve by using a factor of 1.
engine::Ref<JumpAnimationHolder> LoadHolder(const char* path) {
    if (!engine::Resources::HasTemplate(path)) {
        engine::log::Errorf("CarBot: the curve template \"{}\" is missing", path);
        return {};
    }
    engine::SceneObject* o = engine::Resources::Instantiate(engine::Resources::Load(path));
    return o ? engine::Ref<JumpAnimationHolder>(o->GetComponent<JumpAnimationHolder>())
             : engine::Ref<JumpAnimationHolder>();
}

}  // namespace

LinesDataHolder::LinesDataHolder(int count, float width) {
    for (int i = 0; i < count; ++i) {
        Line l;
        // Lane centres, symmetric about x = 0: with 4 lanes of 7 m the left edge is -14, so the
        // centres are -10.5, -3.5, 3.5 and 10.5.
        l.XPos = -count * width / 2.0f + (static_cast<float>(i) + 0.5f) * width;
        lines.push_back(l);
    }
}

void LinesDataHolder::UpdateLines(const glm::vec3& from) {
    const int layer = LayerOf("ObstaclesForBot");
    // A missing layer gives a negative index, which must not be shifted. The zero mask skips the
    // probe, so each lane then counts as free.
    const std::uint32_t mask = layer < 0 ? 0u : (1u << layer);
    for (Line& l : lines) {
        engine::RaycastHit hit;
        const bool found = mask && engine::Physics::BoxCast(glm::vec3(l.XPos, from.y, from.z),
                                                            glm::vec3(2.0f), glm::vec3(0.0f, 0.0f, 1.0f), hit,
                                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), PROBE_DISTANCE,
                                                            mask, engine::QueryTriggerInteraction::Collide);
        // Both fields are rewritten on each probe, so no hit from an earlier one lingers. The null
        // collider, not the distance of 0, is what marks a lane as clear.
        l.NearestObstacleCollider = found ? hit.collider : nullptr;
        l.NearestObstacleDistance = found ? hit.distance : 0.0f;
    }
}

float CarBot::ZPosition() const {
    return transform()->position().z;
}

void CarBot::SetupbotSettings(const BotSettings& settings) {
    botSettings = settings;
    GameController* gc = GameController::Instance();
    const IRaceCar* player = gc ? gc->playerCar() : nullptr;
    // The share applies to the player's base top speed, without upgrades: 0.9 of 250 km/h gives
    // 225. The player car has to be known to the controller before this call, or 250 is used in
    // its place.
    MaxSpeedValue = settings.botMaxSpeedPartOfPlayerSpeed * (player ? player->BaseMaxSpeed() : 250.0f);
    if (gc && !gc->GetBotsColors().empty()) {
        const auto& colors = gc->GetBotsColors();
        PaintWith(
            colors[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(colors.size())))]);
    }
}

void CarBot::PaintWith(const glm::vec4& color) {
    for (const auto& r : renderersToPaint)
        if (r && r->material()) r->material()->SetColor("_MaskedColor", color);
}

void CarBot::Start() {
    DI::DependencyInjector::MakeDependenciesInjected(this);
    jumpAnimationHolder = LoadHolder(JumpAnimationHolder::PREF_PATH);
    maxSpeedByZPosHolder = LoadHolder(MAX_SPEED_BY_Z_POS_PREF_PATH);
    // Without a "Bot" layer the hierarchy goes to layer 0, because MoveToLayer ignores negative
    // indices.
    MoveToLayer(gameObject(), std::max(0, LayerOf("Bot")));
    m_ready = true;
}

void CarBot::SmokeOff() {
    for (const auto& s : smokes)
        if (s) s->emissionRateMultiplier = 0.0f;
}

void CarBot::Update() {
    if (!m_ready) return;
    GameController* gc = GameController::Instance();
    if (!gc) return;
    if (isDead) {
        // Whatever holds the wreck up, it goes once below -10 m (see SetDead for why it falls).
        if (transform()->position().y < REMOVE_BELOW_Y && !gameObject()->IsDestroyRequested())
            engine::Engine::Get().Destroy(gameObject());
        return;
    }
    if (gc->currentState() != GameState::Racing) {
        SmokeOff();
        return;
    }
    RaceStep(engine::Time::deltaTime());
}

void CarBot::RaceStep(float dt) {
    GameController* gc = GameController::Instance();
    if (!gc) return;
    const glm::vec3 p = transform()->position();
    const float finishZ = gc->TotalTrackFinishZPos();
    // The car drives on for 15 m past the line and then stops being moved. A finish position of 0
    // or less switches off both finish checks.
    if (finishZ > 0.0f && p.z > finishZ + 15.0f) {
        SmokeOff();
        return;
    }
    if (finishZ > 0.0f && p.z > finishZ) finished = true;

    engine::SceneObject* playerObj = gc->carInstance();
    // Without a player car the bot's own z stands in, so the distance is 0 and none of the rules
    // relative to the player apply.
    const float playerZ = playerObj ? playerObj->transform()->position().z : p.z;
    const int botLayer = LayerOf("Bot"), freeLayer = LayerOf("BotWithoutCollisions");
    // Only the two bot layers are swapped for each other, so a hierarchy on another layer is left
    // alone. The bot collides again once the gap is back to 125 m or less.
    if (p.z - playerZ > DISTANCE_FWD_TO_DISABLE_BOT_COLLISIONS) {
        if (gameObject()->layer() == botLayer) MoveToLayer(gameObject(), freeLayer);
    } else if (gameObject()->layer() == freeLayer) {
        MoveToLayer(gameObject(), botLayer);
    }

    const float trackLength = gc->currentTrackGenerationData().trackLength;
    // The curve is read at the share of the track covered, 0 at the start and 1 at trackLength.
    // The later factors multiply onto it: a curve value of 1, a bot too far ahead (0.8) and a car
    // 5 m in front (0.5) give 0.4, so a 200 km/h bot aims for 80.
    float f = maxSpeedByZPosHolder && trackLength > 0.0f
                  ? maxSpeedByZPosHolder->jumpAnimationYCurve.Evaluate(p.z / trackLength)
                  : 1.0f;
    if (p.z > playerZ + botSettings.maxForwardDistance)
        f *= 0.8f;
    else if (p.z < playerZ - botSettings.maxBackDistance)
        f *= 1.2f;
    if (GameController::lastSpeedUpgradeTrackNum == gc->currentTrackGenerationData().trackNum && dbManager &&
        dbManager->dataHolder())
        f *= dbManager->dataHolder()->commonSettings.botSpeedDebuffOnPlayerSpeedBuff;
    f *= GetForwardCarOrBotObstacleCoef();
    BotMaxSpeedCoefTotal = f;

    const float target = f * MaxSpeedValue;
    // Speeding up is linear, while slowing down closes a share of the gap each frame: at dt = 0.02
    // s a tenth of it. A target of 0 therefore brings the car down smoothly, not at once.
    if (currentSpeed < target)
        currentSpeed += acceleration * dt;
    else
        currentSpeed = Lerp(currentSpeed, target, dt * 5.0f);
    // Dividing by 3.6 turns km/h into m/s: 180 km/h is 50 m/s, or 1 m in a 0.02 s frame.
    const float forward = currentSpeed / 3.6f * dt;
    transform()->Translate(glm::vec3(0.0f, 0.0f, forward), engine::Space::World);
    // Must follow the move, since it is given the distance just covered. A hit here can already
    // change the speed and MaxSpeedValue used further down in this frame.
    m_sweep.Sweep(*this, forward, gameObject()->layer(), [this](engine::Collider& c) { HandleTrigger(c); });

    // The choice is kept until the car passes the z that ChooseTargetXPos set, so the lanes are
    // not probed each frame.
    if (transform()->position().z > nextLineUpdateZPos) carTargetMovePos = CalculateTargetXPos();
    const float x = transform()->position().x;
    // The 5 cm dead zone stops the car from twitching around its target. The sign passed on is +1
    // when the car is to the +x side of the target.
    if (std::fabs(x - carTargetMovePos) > 0.05f) MoveSideways(x - carTargetMovePos > 0.0f ? 1.0f : -1.0f, dt);

    const float drift = Car::GetDriftAngle(*transform(), glm::vec3(0.0f, 0.0f, 1.0f));
    const float top = MaxSpeedValue * BotMaxSpeedCoefTotal;
    for (const auto& s : smokes) {
        if (!s) continue;
        s->startSpeed = currentSpeed / 3.6f * 0.7f;
        // Full speed for the current factor gives a multiplier of 20. The guard is needed because
        // top becomes 0 at the finish trigger or right behind another car.
        s->emissionRateMultiplier = top > 0.0f ? currentSpeed / top * 20.0f : 0.0f;
        const glm::vec3 e = s->transform()->localEulerAngles();
        s->transform()->SetLocalEulerAngles(glm::vec3(e.x, 2.0f * drift, e.z));
    }
}

// Slides towards carTargetMovePos and builds up the drift yaw. s carries the sign of car x minus
// target x, opposite to the direction of the slide.
void CarBot::MoveSideways(float s, float dt) {
    if (engine::Time::timeScale() == 0.0f) return;
    float k = isJumping ? myTurnSpeed * 0.3f : myTurnSpeed;
    const float share = MaxSpeedValue != 0.0f ? currentSpeed / MaxSpeedValue : 0.0f;
    // Below half of MaxSpeedValue the slide weakens with speed: at a share of 0.4 the default 5
    // m/s becomes 2, and a standing car does not slide at all.
    if (share < 0.5f) k *= std::fabs(share);
    const float x = transform()->position().x;
    const float diff = carTargetMovePos - x;
    const float step = (diff > 0.0f ? 1.0f : -1.0f) * dt * k;
    // The last step is cut to the remaining distance, so the car never overshoots its target x.
    transform()->Translate(glm::vec3(std::fabs(diff) < std::fabs(step) ? diff : step, 0.0f, 0.0f),
                           engine::Space::World);
    const float d = Car::GetDriftAngle(*transform(), glm::vec3(0.0f, 0.0f, 1.0f));
    curAngle = d;
    // At the drift limit only a turn further outwards is refused; a turn back still goes through.
    if (std::fabs(d) >= Car::MAX_DRIFT_ANGLE && d * s < 0.0f) return;
    // The clamp also eases the yaw near the limit, because c - d is the turn rate in degrees per
    // second. With s = 1, d = 0 gives c = -40 and a rate of 40, while d = -30 leaves only 10.
    const float c = std::clamp(d - myRotateSpeed * s, -Car::MAX_DRIFT_ANGLE, Car::MAX_DRIFT_ANGLE);
    transform()->Rotate(glm::vec3(0.0f, 1.0f, 0.0f), -(c - d) * dt, engine::Space::Self);
}

// Cars more than 4 m to the side, level or behind have no effect. For one ahead the gap in z picks
// the step: 3 m gives 0, 5 m gives 0.5, 6.5 m gives 0.8, and from 7 m on it is 1.
float CarBot::GetSpeedCoefByOtherCarPos(const glm::vec3& self, const glm::vec3& other) {
    if (std::fabs(other.x - self.x) > 4.0f) return 1.0f;
    const float d = other.z - self.z;
    if (d <= 0.0f) return 1.0f;
    if (d < 4.0f) return 0.0f;
    if (d < 6.0f) return 0.5f;
    if (d < 7.0f) return 0.8f;
    return 1.0f;
}

float CarBot::GetForwardCarOrBotObstacleCoef() const {
    GameController* gc = GameController::Instance();
    if (!gc) return 1.0f;
    const glm::vec3 self = transform()->position();
    for (IRaceBot* b : gc->carBotInstances()) {
        auto* bot = dynamic_cast<CarBot*>(b);
        if (!bot || bot == this) continue;
        const float f = GetSpeedCoefByOtherCarPos(self, bot->transform()->position());
        if (f != 1.0f) return f;
    }
    engine::SceneObject* player = gc->carInstance();
    // The player's car counts only when no other bot has slowed this one.
    return player ? GetSpeedCoefByOtherCarPos(self, player->transform()->position()) : 1.0f;
}

std::vector<glm::vec3> CarBot::OtherCarPositions() const {
    std::vector<glm::vec3> out;
    GameController* gc = GameController::Instance();
    if (!gc) return out;
    for (IRaceBot* b : gc->carBotInstances()) {
        auto* bot = dynamic_cast<CarBot*>(b);
        if (bot && bot != this) out.push_back(bot->transform()->position());
    }
    if (engine::SceneObject* player = gc->carInstance()) out.push_back(player->transform()->position());
    return out;
}

std::pair<float, float> CarBot::GetXPositionSctrictByOtherCars() const {
    // Limits of ±100 lie far outside the lanes and so mean no restriction.
    std::pair<float, float> band(-100.0f, 100.0f);
    const glm::vec3 self = transform()->position();
    for (const glm::vec3& o : OtherCarPositions()) {
        // The bot's 40 x 6 m box against the other's 4 x 6 m one.
        if (std::fabs(o.x - self.x) >= 22.0f || std::fabs(o.z - self.z) >= 6.0f) continue;
        // A neighbour closes off its own x and everything beyond it: with the bot at 0 and a car
        // at 3.5, only the lanes at -10.5 and -3.5 remain. One within 0.5 m sideways limits
        // neither side.
        if (self.x < o.x - 0.5f)
            band.second = std::min(band.second, o.x);
        else if (self.x > o.x + 0.5f)
            band.first = std::max(band.first, o.x);
    }
    return band;
}

float CarBot::CalculateTargetXPos() {
    // The probe has to come first, as ChooseTargetXPos only reads the stored lane results.
    linesData.UpdateLines(transform()->position());
    return ChooseTargetXPos(GetXPositionSctrictByOtherCars());
}

float CarBot::ChooseTargetXPos(const std::pair<float, float>& band) {
    const glm::vec3 p = transform()->position();
    auto inside = [&](const LinesDataHolder::Line& l) { return l.XPos > band.first && l.XPos < band.second; };
    // These point into linesData.lines, which must not be resized while the choice is made.
    std::vector<const LinesDataHolder::Line*> trampolines, free;
    for (const auto& l : linesData.lines) {
        if (!inside(l)) continue;
        if (l.NearestObstacleCollider && l.NearestObstacleCollider->gameObject()->CompareTag("Trampoline"))
            trampolines.push_back(&l);
        if (!l.NearestObstacleCollider) free.push_back(&l);
    }
    if (!trampolines.empty()) {
        const auto* l = trampolines[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(trampolines.size())))];
        // The target holds until the car has passed the trampoline, so no new choice steers it
        // away before the jump.
        nextLineUpdateZPos = l->NearestObstacleCollider->transform()->position().z;
        return l->XPos;
    }
    const LinesDataHolder::Line* pick = nullptr;
    if (!free.empty()) {
        // About one choice in ten takes a random clear lane. Otherwise the nearest wins: from x =
        // 2, the lane at 3.5 (1.5 m away) beats the one at -3.5 (5.5 m).
        if (engine::Random::Range(0, 100) >= 90) {
            pick = free[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
        } else {
            for (const auto* l : free)
                if (!pick || std::fabs(l->XPos - p.x) < std::fabs(pick->XPos - p.x)) pick = l;
        }
    } else {
        for (const auto& l : linesData.lines)
            if (inside(l) && (!pick || l.NearestObstacleDistance > pick->NearestObstacleDistance)) pick = &l;
    }
    if (pick) {
        // Looking again after 20 m, well inside the 45 m probe, lets the bot react to obstacles
        // that were out of reach before.
        nextLineUpdateZPos = p.z + 20.0f;
        return pick->XPos;
    }
    // With no lane inside the band the car holds its x and tries again after just 5 m, as
    // neighbours may have moved.
    nextLineUpdateZPos = p.z + 5.0f;
    return p.x;
}

void CarBot::OnTriggerEnter(engine::Collider& other) {
    // A trigger the sweep or the car's other collider already handled is not handled again.
    if (!m_sweep.TakeReported(other)) return;
    HandleTrigger(other);
}

void CarBot::HandleTrigger(engine::Collider& other) {
    // The sweep calls this directly, so the disabled and dead states have to be checked here. It
    // also keeps a wreck, whose colliders are all triggers, from hitting things.
    if (!enabled() || isDead) return;
    engine::SceneObject* o = other.gameObject();
    const std::string& tag = o->tag();
    if (tag == "Obstacle" || tag == "Zombie") {
        if (auto* hit = o->GetComponentInParent<HittableObstacle>()) {
            // An obstacle already knocked away must not slow the car a second time.
            if (hit->knockedAway()) return;
            currentSpeed *= hit->obstacleSpeedCoef;
            // The obstacle receives the speed after the slowdown, not the speed of the impact.
            hit->OnHitByPlayer(currentSpeed, transform()->position());
        } else {
            currentSpeed *= ObstacleSpeedCoef;
            engine::Engine::Get().Destroy(o);
        }
    } else if (tag == "Trampoline") {
        StartTask(TrampolineJump());
    } else if (tag == "Finish") {
        // The target speed becomes 0, so RaceStep lets the car roll out.
        MaxSpeedValue = 0.0f;
    }
}

// Works once and only while racing. isDead is set first, which makes Update skip RaceStep and
// leave the transform to the rigidbody.
void CarBot::SetDead() {
    GameController* gc = GameController::Instance();
    if (isDead || !gc || gc->currentState() != GameState::Racing) return;
    isDead = true;
    // Tasks (a jump) would keep writing the height; the wreck is physics' alone from now on.
    StopAllTasks();
    MoveToLayer(gameObject(), LayerOf("PlayerNonCollide"));
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
        body->SetConstraints(engine::CONSTRAINTS_NONE);
        body->SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
        // The wreck keeps 95% of its forward speed and is thrown up at 20 m/s: at 180 km/h it
        // starts with 47.5 m/s along +z. The spin has a random axis but a fixed rate.
        body->SetVelocity(glm::vec3(0.0f, 0.0f, 1.0f) * (currentSpeed / 3.6f) * 0.95f +
                          glm::vec3(0.0f, 20.0f, 0.0f));
        body->SetAngularVelocity(engine::Random::onUnitSphere() * 155.0f);
    }
    // The wreck falls through everything: its solid colliders become triggers, so no road or
    // obstacle collider can hold it above the removal height.
    for (engine::Collider* c : gameObject()->GetComponentsInChildren<engine::Collider>())
        c->SetIsTrigger(true);
    SmokeOff();
    for (const auto& s : smokes)
        if (s) s->Stop();
    if (explosionFX) explosionFX->SetActive(true);
}

// While isJumping is set, MoveSideways steers at 30% strength. SetDead ends a running jump by
// stopping all tasks.
engine::Task CarBot::TrampolineJump() {
    return RunTrampolineJump(transform(), jumpAnimationHolder, jumpHeight, jumpTime, isJumping,
                             currentJumpHeight);
}

}  // namespace game
