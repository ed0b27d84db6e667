#include "game/race/Autopilot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/platform/AdService.h"
#include "engine/platform/HouseAdService.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/app/MainState.h"
#include "game/app/States.h"
#include "game/profile/UserDataController.h"
#include "game/race/Car.h"
#include "game/race/GameController.h"
#include "game/services/AdsManager.h"
#include "game/ui/BasePopupPanel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/InputPanel.h"
#include "game/ui/MainBottomPanel.h"
#include "game/ui/MainTopPanel.h"
#include "game/ui/MessagePanel.h"
#include "game/ui/PrivacyPanel.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/RaceFinishedPanel.h"
#include "game/ui/RateUsPanel.h"

namespace game {

namespace {

namespace eu = engine::ui;

// Frames between two lane probes, and frames the result stays before the next race starts (bare
// race scenes).
constexpr int PROBE_EVERY_FRAMES = 6;
constexpr int FRAMES_ON_RESULT = 30;
// Frames a tap is given to take effect (a panel to open or close) before the finger looks again.
constexpr int FRAMES_AFTER_TAP = 20;
// Frames the garage is looked at before the first tap: the loading screen leaves a few frames after
// the ride is ready, and a player sees the garage before riding.
constexpr int FRAMES_TO_SEE_GARAGE = 30;
// Frames a video may take to be ready before the finger claims or declines plainly instead.
constexpr int FRAMES_TO_WAIT_FOR_AD = 60 * 8;
// Frames after a video button was pressed before the plain button is taken (the video failed or
// was skipped when that button is still there).
constexpr int FRAMES_AFTER_AD = 60 * 3;
constexpr const char* INPUT_PANEL_PATH = "GUI/Panels/InputPanel";

glm::vec2 Screen() {
    if (auto* s = engine::Engine::Get().services().Get<engine::IScreen>())
        return {static_cast<float>(s->width()), static_cast<float>(s->height())};
    return {540.0f, 960.0f};
}

bool Shown(const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeInHierarchy();
}

// The active object called `name` under `t` (depth first), or nullptr.
engine::SceneObject* FindActive(engine::Transform* t, std::string_view name) {
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    if (t->gameObject()->name() == name) return t->gameObject();
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::SceneObject* o = FindActive(t->GetChild(i), name)) return o;
    return nullptr;
}

eu::Button* ButtonUnder(engine::SceneObject* root, std::string_view name) {
    engine::SceneObject* o = root ? FindActive(root->transform(), name) : nullptr;
    return o ? o->GetComponent<eu::Button>() : nullptr;
}

// Where a tap on `button` lands, when the button can take one there: interactable, and the topmost
// UI object at its centre is the button or part of it.
bool TapPoint(eu::Button* button, glm::vec2& at) {
    if (!button || !button->IsInteractable()) return false;
    eu::RectTransform* rect = eu::GetRect(button->gameObject());
    eu::UiSystem* ui = eu::UiSystem::Current();
    if (!rect || !ui) return false;
    const eu::Rect r = rect->screenRect();
    at = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    for (engine::SceneObject* o = ui->Raycast(at); o; o = o->parentObject())
        if (o == button->gameObject()) return true;
    return false;
}

// A new panel shows up in the list at most this many frames (1/3 s) late.
constexpr std::int64_t PANEL_LIST_FRAMES = 20;

// The first panel of that class on screen (active and enabled), in the scene's order.
template <class Panel>
Panel* ShownPanel(const std::vector<engine::Ref<BaseGUIPanel>>& panels) {
    for (const auto& ref : panels) {
        BaseGUIPanel* p = ref.Get();
        if (!p || p->IsDestroyRequested() || !p->enabled() || p->gameObject()->IsDestroyRequested() ||
            !p->gameObject()->activeInHierarchy())
            continue;
        if (auto* t = dynamic_cast<Panel*>(p)) return t;
    }
    return nullptr;
}

int ParseInt(const std::string& text) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : -1;
}

}  // namespace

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

bool Autopilot::Tap(eu::Button* button, const std::string& what) {
    glm::vec2 at;
    if (!TapPoint(button, at)) return false;
    if (m_fingerDown) {
        // The steering finger comes off first; the tap follows once it is up.
        Finger(false, at.x, at.y);
        return true;
    }
    Finger(true, at.x, at.y);
    m_releasePending = true;
    m_tapAt = at;
    if (!what.empty()) m_result.rewards.pressed.push_back(what);
    return true;
}

void Autopilot::ListScene(GameController* gc) {
    // One walk over every component of the scene, one cast each for the panels and an exact type
    // check for the two managers.
    m_panels.clear();
    m_gui = nullptr;
    m_gd = nullptr;
    for (const auto& o : engine::Engine::Get().objects()) {
        if (o->IsDestroyRequested()) continue;
        for (const auto& c : o->components()) {
            if (c->IsDestroyRequested()) continue;
            const std::type_info& type = typeid(*c);
            if (type == typeid(GUIManager)) {
                if (!m_gui) m_gui = static_cast<GUIManager*>(c.get());
            } else if (type == typeid(GDManager)) {
                if (!m_gd) m_gd = static_cast<GDManager*>(c.get());
            } else if (auto* panel = dynamic_cast<BaseGUIPanel*>(c.get())) {
                m_panels.emplace_back(panel);
            }
        }
    }
    m_listedFor = gc;
}

// A house ad on screen: its close button once the countdown is over.
bool Autopilot::AnswerAd() {
    auto* ads = engine::Engine::Get().services().Get<engine::IAdService>();
    if (!ads || !ads->isShowing()) return false;
    if (auto* house = dynamic_cast<engine::HouseAdService*>(ads))
        if (Tap(ButtonUnder(house->view(), "CloseButton"), "")) {
            ++m_result.rewards.adsWatched;
            m_cooldown = FRAMES_AFTER_TAP;
        }
    return true;  // nothing else is tapped while a video has the screen
}

// Dialogs answered as a player in a hurry to race answers them.
bool Autopilot::AnswerDialogs() {
    eu::Button* button = nullptr;
    if (auto* p = ShownPanel<PrivacyPanel>(m_panels))
        button = ButtonUnder(p->gameObject(), "AcceptButton");
    else if (auto* r = ShownPanel<RateUsPanel>(m_panels))
        button = ButtonUnder(r->gameObject(), "LaterButton");
    else if (auto* m = ShownPanel<MessagePanel>(m_panels))
        button = ButtonUnder(m->gameObject(), "OkButton");
    else if (auto* q = ShownPanel<QuitPanel>(m_panels))
        button = ButtonUnder(q->gameObject(), "NoButton");
    else if (auto* popup = ShownPanel<BasePopupPanel>(m_panels))
        button = popup->buttonsParent
                     ? popup->buttonsParent->gameObject()->GetComponentInChildren<eu::Button>()
                     : nullptr;
    else
        return false;
    if (Tap(button, "")) m_cooldown = FRAMES_AFTER_TAP;
    return true;
}

void Autopilot::Update() {
    if (m_releasePending) {
        Finger(false, m_tapAt.x, m_tapAt.y);
        m_releasePending = false;
        m_cooldown = FRAMES_AFTER_TAP;
        return;
    }
    if (m_cooldown > 0) {
        --m_cooldown;
        return;
    }
    GameController* gc = GameController::Instance();
    if (m_updates++ % PANEL_LIST_FRAMES == 0 || m_listedFor.Get() != gc) ListScene(gc);
    const bool inGame = m_gui.Get() != nullptr;
    if (inGame && (AnswerAd() || AnswerDialogs())) return;
    UserDataController* profile = nullptr;
    if (GDManager* gd = m_gd.Get()) profile = gd->userDataController();

    // The results led to a new garage: the last race is reported with what it paid.
    if (m_pending && !m_raceController && gc && gc->RideInitComplete()) {
        Emit(profile);
        if (m_racesDone >= races) {
            engine::Engine::Get().RequestQuit();
            return;
        }
    }
    const glm::vec2 screen = Screen();
    if (!gc || !gc->RideInitComplete() || !gc->carInstance()) {
        Finger(false, screen.x * 0.5f, screen.y * 0.3f);
        return;
    }
    switch (gc->currentState()) {
        case GameState::Prestart:
            if (inGame)
                Garage(*gc, profile);
            else
                Race(*gc);
            return;
        case GameState::Racing:
            Race(*gc);
            return;
        case GameState::RaceFinished:
            RaceFinished(*gc);
            return;
    }
}

void Autopilot::Garage(GameController& gc, UserDataController* profile) {
    if (m_raceController.Get() != &gc) {
        // A new garage: a new race to play.
        m_raceController = &gc;
        m_captured = m_pending = m_gaveUp = m_resultsSeen = false;
        m_rewardAdPressed = m_carAdPressed = m_colorAdPressed = m_claimPressed = m_magnetPressed = false;
        m_rewardWait = m_offerWait = 0;
        m_screenFrames = 0;
        m_result = AutopilotRaceResult{};
        m_bought.clear();
    }
    if (++m_screenFrames > maxFramesOnScreen) {
        GiveUp("the garage never let the race start");
        return;
    }
    if (m_screenFrames < FRAMES_TO_SEE_GARAGE) return;
    if (MainBottomPanel* bottom = ShownPanel<MainBottomPanel>(m_panels)) {
        if (buyUpgrades && BuyUpgrade(*bottom)) return;
        // The top panel offers a magnet for a video before the ride; the next video may still be
        // loading, so it is given a few seconds.
        if (watchAds && !m_magnetPressed)
            if (auto* top = ShownPanel<MainTopPanel>(m_panels))
                if (eu::Button* magnet = ButtonUnder(top->gameObject(), "GetMagnetButton")) {
                    if (AdsManager::IsAdvertismentReady() && Tap(magnet, "")) {
                        m_magnetPressed = true;
                        return;
                    }
                    if (m_screenFrames < FRAMES_TO_SEE_GARAGE + FRAMES_TO_WAIT_FOR_AD) return;
                }
        if (Tap(ButtonUnder(bottom->gameObject(), "HoldToRideButton"), "") && m_releasePending && profile)
            m_atStart = AutopilotProfile::Take(*profile);
        return;
    }
    if (ShownPanel<InputPanel>(m_panels))
        Race(gc);  // hold-to-ride was pressed: the first touch starts the race
}

// Taps the cheapest upgrade the bar shows as affordable (not greyed, price shown); true when it did.
bool Autopilot::BuyUpgrade(MainBottomPanel& bottom) {
    MainBottomPanel::CarUpgradeButton* cheapest = nullptr;
    int cheapestPrice = 0;
    for (MainBottomPanel::CarUpgradeButton& b : bottom.upgradeButtons) {
        if (!b.mainButton || !Shown(b.pricePanelGO) || Shown(b.grayBottomGO) || !b.coinsCostText) continue;
        const int price = ParseInt(b.coinsCostText->text());
        if (price < 0) continue;
        if (!cheapest || price < cheapestPrice) {
            cheapest = &b;
            cheapestPrice = price;
        }
    }
    if (!cheapest) return false;
    UserDataController* profile = bottom.userData();
    const int before = profile ? profile->GetCurrentUpgradeLvl(cheapest->type) : 0;
    if (!Tap(cheapest->mainButton.Get(), "")) return false;
    if (m_releasePending) m_bought.push_back({cheapest->type, before + 1, cheapestPrice});
    return true;
}

void Autopilot::Race(GameController& gc) {
    const glm::vec2 screen = Screen();
    const float fingerY = screen.y * 0.3f;
    engine::SceneObject* car = gc.carInstance();
    if (gc.currentState() == GameState::Prestart) {
        // A bare race scene has no garage to press hold-to-ride on: the autopilot brings up the
        // touch input panel the way that button does, then touches it like a player. A panel's
        // template is stored hidden, so it is shown through the panel manager, once.
        if (!ShownPanel<InputPanel>(m_panels)) ListScene(&gc);  // it may have been shown since
        if (!ShownPanel<InputPanel>(m_panels)) {
            GUIManager* gui = m_gui.Get();
            if (gui && gui->enabled() && gui->gameObject()->activeInHierarchy())
                gui->Show<InputPanel>();
            else if (!m_panelMade && engine::Resources::HasTemplate(INPUT_PANEL_PATH))
                engine::Resources::Instantiate(engine::Resources::Load(INPUT_PANEL_PATH));
            m_panelMade = true;
        }
        if (m_raceController.Get() != &gc) {
            m_raceController = &gc;
            m_captured = m_reported = m_gaveUp = false;
            m_result = AutopilotRaceResult{};
        }
        m_screenFrames = 0;
        m_raceStartFrame = engine::Time::frameCount();
        m_raceStartTime = engine::Time::time();
        Finger(true, screen.x * 0.5f, fingerY);
        return;
    }
    const glm::vec3 p = car->transform()->position();
    if (engine::Time::frameCount() % PROBE_EVERY_FRAMES == 0) {
        m_lanes.UpdateLines(glm::vec3(0.0f, 0.5f, p.z));
        m_targetX = ChooseLane(m_lanes, p.x);
    }
    // The finger's distance from the screen centre steers: target x over the steering half-range,
    // times the panel's half-range in pixels.
    const float input = std::clamp(m_targetX / (Car::HALF_ROAD_STEER_RANGE - 0.5f), -1.0f, 1.0f);
    Finger(true, screen.x * 0.5f + input * InputPanel::HalfRange(screen.x), fingerY);
    if (engine::Time::frameCount() - m_raceStartFrame > maxFramesPerRace) {
        const Car* player = car->GetComponent<Car>();
        engine::log::Warning(
            fmt::format("Autopilot: race {} given up after {} frames, the car at x={:.1f} z={:.1f} m (finish "
                        "at {:.1f} m) "
                        "doing {:.1f} m/s",
                        m_racesDone + 1, engine::Time::frameCount() - m_raceStartFrame, p.x, p.z,
                        gc.TotalTrackFinishZPos(), player ? player->GetCurrentSpeedMpS() : 0.0f));
        m_gaveUp = true;
        gc.SetState(GameState::RaceFinished);
    }
}

void Autopilot::CaptureRace(GameController& gc, bool finished) {
    if (m_captured) return;
    m_captured = true;
    AutopilotRaceResult& r = m_result;
    r.race = m_racesDone + 1;
    r.trackNum = gc.currentTrackGenerationData().trackNum;
    r.bonusLevel = gc.currentTrackGenerationData().isBonusLevel;
    const IRaceCar* car = gc.playerCar();
    r.place = car ? car->Place() : 0;
    r.finished = finished && car && car->Finished();
    r.coinsFromCoins = gc.collectedCoinsCoinsValue;
    r.coinsFromZombies = gc.collectedZombiesCoinsValue;
    r.coinsFromTurn360 = gc.collectedTurn360CoinsValue;
    r.coins = gc.collectedCoinsCount;
    r.zombies = gc.collectedZombiesCount;
    r.turn360s = gc.collectedTurn360Count;
    r.collisions = gc.currentCollisionsToLoose;
    r.frames = engine::Time::frameCount() - m_raceStartFrame;
    r.simulatedSeconds = engine::Time::time() - m_raceStartTime;
    m_drivenCar = gc.playerCarMeta() ? gc.playerCarMeta()->id : 0;
    r.magnetForAd = gc.gotMagnetForAd;
}

void Autopilot::RaceFinished(GameController& gc) {
    const glm::vec2 screen = Screen();
    CaptureRace(gc, !m_gaveUp);
    if (m_fingerDown) {
        Finger(false, screen.x * 0.5f, screen.y * 0.3f);
        return;
    }
    GDManager* gd = m_gd.Get();
    UserDataController* profile = gd ? gd->userDataController() : nullptr;
    if (!m_gui.Get()) {
        // A bare race scene: report now, then the next race is the main state entered again.
        if (!m_reported) {
            m_reported = true;
            ++m_racesDone;
            if (onRaceResult) onRaceResult(m_result);
            m_waitFrames = FRAMES_ON_RESULT;
        }
        if (m_waitFrames > 0 && --m_waitFrames == 0) NextRace();
        return;
    }
    if (++m_screenFrames > maxFramesOnScreen) {
        GiveUp("the results screen never led to the next race");
        return;
    }
    RaceFinishedPanel* panel = ShownPanel<RaceFinishedPanel>(m_panels);
    if (!panel) return;
    m_pending = true;
    Results(*panel, profile);
}

// Taps through the results screen: the gems (or the bonus coins), then the car or colour offer.
void Autopilot::Results(RaceFinishedPanel& panel, UserDataController* profile) {
    if (!m_resultsSeen) {
        // The screen paid the race's coins as it opened.
        m_resultsSeen = true;
        m_screenFrames = 0;
        if (profile) {
            m_atResults = AutopilotProfile::Take(*profile);
            m_result.rewards.raceCoins = m_atResults.coins - m_atStart.coins;
            m_maxCarPoints = m_atResults.carPoints;
        }
        m_gemsBase = panel.baseGemsReward;
        m_bonusBase = panel.bonusLvlBaseCoinsReward;
    }
    if (profile) m_maxCarPoints = std::max(m_maxCarPoints, profile->firstPlacePointsToUnlockCar());
    if (panel.leaving()) return;  // the next race is on its way
    if (Shown(panel.gemsRewardPanelGO)) {
        TapRewardCard(panel.gemsRewardPanelGO.Get(), m_rewardAdPressed, m_rewardWait);
    } else if (Shown(panel.bonusLevelRewardPanelGO)) {
        TapRewardCard(panel.bonusLevelRewardPanelGO.Get(), m_rewardAdPressed, m_rewardWait);
    } else if (Shown(panel.carRewardPanelGO)) {
        // At 100 % the video button claims the car: the finger takes it in either mode.
        const CarMeta* next = profile ? profile->GetNextCarToUnlockForFirstPlace() : nullptr;
        const bool claimable = next && next->firstPlacePointsCost > 0 &&
                               profile->firstPlacePointsToUnlockCar() >= next->firstPlacePointsCost;
        ++m_offerWait;
        if ((watchAds || claimable) && !m_carAdPressed && AdsManager::IsAdvertismentReady()) {
            if (Tap(ButtonUnder(panel.carRewardPanelGO.Get(), "WatchAdForCarButton"), "WatchAdForCarButton"))
                m_carAdPressed = true, m_offerWait = 0;
            return;
        }
        const bool decline = (!watchAds && !claimable) || m_offerWait > FRAMES_TO_WAIT_FOR_AD ||
                             (m_carAdPressed && m_offerWait > FRAMES_AFTER_AD);
        if (decline) Tap(ButtonUnder(panel.carRewardPanelGO.Get(), "MissCarButton"), "MissCarButton");
    } else if (Shown(panel.carColorRewardPanelGO)) {
        ++m_offerWait;
        if (watchAds && !m_colorAdPressed && AdsManager::IsAdvertismentReady()) {
            if (Tap(ButtonUnder(panel.carColorRewardPanelGO.Get(), "WatchAdForColorButton"),
                    "WatchAdForColorButton"))
                m_colorAdPressed = true, m_offerWait = 0;
            return;
        }
        const bool decline = !watchAds || m_offerWait > FRAMES_TO_WAIT_FOR_AD ||
                             (m_colorAdPressed && m_offerWait > FRAMES_AFTER_AD);
        if (decline) Tap(ButtonUnder(panel.carColorRewardPanelGO.Get(), "NoColorButton"), "NoColorButton");
    }
}

void Autopilot::TapRewardCard(engine::SceneObject* card, bool& adPressed, int& waited) {
    ++waited;
    if (watchAds && !adPressed && AdsManager::IsAdvertismentReady()) {
        if (Tap(ButtonUnder(card, "WatchAdButton"), "WatchAdButton")) adPressed = true, waited = 0;
        return;
    }
    // The plain claim appears after a moment; with videos it is the way out of a failed one. It is
    // pressed once: the card stays a moment after it while the gems fly.
    const bool claim = !watchAds || waited > (adPressed ? FRAMES_AFTER_AD : FRAMES_TO_WAIT_FOR_AD);
    if (claim && !m_claimPressed && Tap(ButtonUnder(card, "JustClaimButton"), "JustClaimButton"))
        m_claimPressed = true;
}

void Autopilot::Emit(UserDataController* profile) {
    m_pending = false;
    AutopilotRaceResult& r = m_result;
    r.loop = true;
    r.upgradesBought = m_bought;
    if (profile) r.profile = AutopilotProfile::Take(*profile);
    AutopilotRewards& w = r.rewards;
    const int hardPaid = r.profile.gems - m_atResults.gems;
    const int softPaid = r.profile.coins - m_atResults.coins;
    auto pressed = [&w](const char* name) {
        return std::find(w.pressed.begin(), w.pressed.end(), name) != w.pressed.end();
    };
    auto source = [&](int paid, int base, bool& multiplied) -> std::string {
        if (paid > base) multiplied = true;
        if (paid > base || (paid == base && pressed("WatchAdButton") && !pressed("JustClaimButton")))
            return "ad";
        if (paid > 0 || pressed("JustClaimButton")) return "claim";
        return "none";
    };
    if (r.bonusLevel) {
        w.bonusCoins = softPaid;
        w.bonusSource = source(softPaid, m_bonusBase, w.multiplied);
    } else {
        w.gems = hardPaid;
        w.gemsSource = source(hardPaid, m_gemsBase, w.multiplied);
    }
    for (int car : r.profile.cars)
        if (std::find(m_atResults.cars.begin(), m_atResults.cars.end(), car) == m_atResults.cars.end())
            w.carUnlocked = car;
    w.carPointsAdded = std::max(m_maxCarPoints, r.profile.carPoints) - m_atResults.carPoints;
    auto colorsOf = [this](const AutopilotProfile& p) {
        for (const auto& [car, ids] : p.colors)
            if (car == m_drivenCar) return ids;
        return std::vector<int>{};
    };
    const std::vector<int> before = colorsOf(m_atResults);
    for (int c : colorsOf(r.profile))
        if (std::find(before.begin(), before.end(), c) == before.end()) w.colorUnlocked = c;
    ++m_racesDone;
    if (onRaceResult) onRaceResult(r);
}

void Autopilot::GiveUp(const std::string& why) {
    engine::log::Error("Autopilot: " + why + "; the run stops here");
    engine::Engine::Get().RequestQuit();
}

void Autopilot::NextRace() {
    if (m_racesDone >= races) {
        engine::Engine::Get().RequestQuit();
        return;
    }
    // The next race is the main state entered again, as after the results.
    if (!States::isInited() || !States::TryRestart<MainState>()) engine::Engine::Get().RequestQuit();
}

}  // namespace game
