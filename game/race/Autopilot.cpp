#include "game/race/Autopilot.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/platform/PlatformServices.h"
#include "game/app/MainState.h"
#include "game/app/States.h"
#include "game/race/Car.h"
#include "game/race/GameController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/InputPanel.h"

namespace game {

namespace {

// Frames between two lane probes, and frames the result stays before the next race starts.
constexpr int PROBE_EVERY_FRAMES = 6;
constexpr int FRAMES_ON_RESULT = 30;
constexpr const char* INPUT_PANEL_PATH = "GUI/Panels/InputPanel";

glm::vec2 Screen() {
    if (auto* s = engine::Engine::Get().services().Get<engine::IScreen>())
        return {static_cast<float>(s->width()), static_cast<float>(s->height())};
    return {540.0f, 960.0f};
}

}  // namespace

std::string AutopilotRaceResult::ToJson() const {
    return fmt::format(
        "{{\"race\":{},\"trackNum\":{},\"bonusLevel\":{},\"place\":{},\"finished\":{},"
        "\"raceCoins\":{{\"coin\":{},\"zombie\":{},\"turn360\":{}}},\"coins\":{},\"zombies\":{},"
        "\"turn360s\":{},\"collisions\":{},\"frames\":{},\"simulatedSeconds\":{:.2f}}}",
        race, trackNum, bonusLevel, place, finished, coinsFromCoins, coinsFromZombies, coinsFromTurn360,
        coins, zombies, turn360s, collisions, frames, simulatedSeconds);
}

float Autopilot::ChooseLane(const LinesDataHolder& lanes, float carX) {
    const LinesDataHolder::Line* best = nullptr;
    // A clear lane, the nearest one; else the lane whose obstacle is farthest. Trampolines count
    // as clear: the jump clears what follows.
    auto clear = [](const LinesDataHolder::Line& l) {
        return !l.NearestObstacleCollider ||
               l.NearestObstacleCollider->gameObject()->CompareTag("Trampoline");
    };
    for (const auto& l : lanes.lines)
        if (clear(l) && (!best || std::fabs(l.XPos - carX) < std::fabs(best->XPos - carX))) best = &l;
    if (!best)
        for (const auto& l : lanes.lines)
            if (!best || l.NearestObstacleDistance > best->NearestObstacleDistance) best = &l;
    return best ? best->XPos : carX;
}

void Autopilot::Finger(bool down, float x, float y) {
    engine::InputSystem* input = engine::InputSystem::Current();
    if (!input) return;
    if (down && !m_fingerDown)
        input->FeedTouchDown(0, {x, y});
    else if (down)
        input->FeedTouchMove(0, {x, y});
    else if (m_fingerDown)
        input->FeedTouchUp(0, {x, y});
    m_fingerDown = down;
}

void Autopilot::Update() {
    GameController* gc = GameController::Instance();
    const glm::vec2 screen = Screen();
    const float fingerY = screen.y * 0.3f;
    if (!gc || !gc->RideInitComplete() || !gc->carInstance()) {
        Finger(false, screen.x * 0.5f, fingerY);
        return;
    }
    engine::SceneObject* car = gc->carInstance();
    switch (gc->currentState()) {
        case GameState::Prestart:
            // Until the garage's hold-to-ride button exists, the autopilot brings up the touch
            // input panel the way that button will, then touches it like a player.
            // A panel's template is stored hidden, so it is shown through the panel manager, once.
            if (!engine::Engine::Get().FindObjectOfType<InputPanel>()) {
                if (auto* gui = engine::Engine::Get().FindObjectOfType<GUIManager>())
                    gui->Show<InputPanel>();
                else if (!m_panelMade && engine::Resources::HasTemplate(INPUT_PANEL_PATH))
                    engine::Resources::Instantiate(engine::Resources::Load(INPUT_PANEL_PATH));
                m_panelMade = true;
            }
            m_reported = false;
            m_raceStartFrame = engine::Time::frameCount();
            m_raceStartTime = engine::Time::time();
            Finger(true, screen.x * 0.5f, fingerY);
            return;
        case GameState::Racing: {
            const glm::vec3 p = car->transform()->position();
            if (engine::Time::frameCount() % PROBE_EVERY_FRAMES == 0) {
                m_lanes.UpdateLines(glm::vec3(0.0f, 0.5f, p.z));
                m_targetX = ChooseLane(m_lanes, p.x);
            }
            // The finger's distance from the screen centre steers: target x over the steering
            // half-range, times the panel's half-range in pixels.
            const float input = std::clamp(m_targetX / (Car::HALF_ROAD_STEER_RANGE - 0.5f), -1.0f, 1.0f);
            Finger(true, screen.x * 0.5f + input * InputPanel::HalfRange(screen.x), fingerY);
            if (engine::Time::frameCount() - m_raceStartFrame > maxFramesPerRace) {
                Report(false);
                gc->SetState(GameState::RaceFinished);
            }
            return;
        }
        case GameState::RaceFinished:
            if (!m_reported) {
                Report(true);
                m_waitFrames = FRAMES_ON_RESULT;
            }
            Finger(false, screen.x * 0.5f, fingerY);
            if (m_waitFrames > 0 && --m_waitFrames == 0) NextRace();
            return;
    }
}

void Autopilot::Report(bool finished) {
    if (m_reported) return;
    m_reported = true;
    GameController* gc = GameController::Instance();
    AutopilotRaceResult r;
    r.race = m_racesDone + 1;
    r.trackNum = gc->currentTrackGenerationData().trackNum;
    r.bonusLevel = gc->currentTrackGenerationData().isBonusLevel;
    const IRaceCar* car = gc->playerCar();
    r.place = car ? car->Place() : 0;
    r.finished = finished && car && car->Finished();
    r.coinsFromCoins = gc->collectedCoinsCoinsValue;
    r.coinsFromZombies = gc->collectedZombiesCoinsValue;
    r.coinsFromTurn360 = gc->collectedTurn360CoinsValue;
    r.coins = gc->collectedCoinsCount;
    r.zombies = gc->collectedZombiesCount;
    r.turn360s = gc->collectedTurn360Count;
    r.collisions = gc->currentCollisionsToLoose;
    r.frames = engine::Time::frameCount() - m_raceStartFrame;
    r.simulatedSeconds = engine::Time::time() - m_raceStartTime;
    ++m_racesDone;
    if (onRaceResult) onRaceResult(r);
}

void Autopilot::NextRace() {
    if (m_racesDone >= races) {
        engine::Engine::Get().RequestQuit();
        return;
    }
    // No results screen yet: the next race is the main state entered again, as after the results.
    if (!States::isInited() || !States::TryRestart<MainState>()) {
        engine::Engine::Get().RequestQuit();
    }
}

}  // namespace game
