/*
 * Shows rewarded videos through the engine's advertising service and settles the callers' actions
 * when a video ends. ShowAds queues the actions in class-wide state and starts the video; the
 * service later calls OnAdFinished on the registered listener, and HandleFinish empties both
 * queues and runs the side that matches the result. Start has to run before that, since it
 * registers the listener and initializes the service.
 */
#include "game/services/AdsManager.h"

#include "engine/core/ClassWide.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/services/UtilsCommon.h"

namespace game {

namespace {

// Shared by the static methods, so a caller of ShowAds or of the events needs no instance at hand.
struct ClassState {
    AdsManager* instance = nullptr;
    engine::Event<> onAdsShowed;
    engine::Event<> onAdsShowFailed;
    std::vector<Action> successOnce;
    std::vector<Action> failOnce;
};

// A torn-down engine takes the instance, the listeners and the waiting actions with it.
engine::ClassWide<ClassState> s_state([](ClassState& s) {
    s.instance = nullptr;
    s.onAdsShowed.Clear();
    s.onAdsShowFailed.Clear();
    s.successOnce.clear();
    s.failOnce.clear();
});

ClassState& State() {
    return *s_state;
}

// Looked up afresh on each call, so no pointer outlives its engine. Null without a current engine
// or a registered service, and callers test for both at once.
engine::IAdService* Service() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->services().Get<engine::IAdService>() : nullptr;
}

}  // namespace

AdsManager::AdsManager() {
    State().instance = this;
}

// Clears the instance only when it is still this one: if a newer AdsManager has taken the place,
// destroying the older must not unset it.
AdsManager::~AdsManager() {
    if (State().instance == this) State().instance = nullptr;
    if (engine::IAdService* ads = Service()) ads->RemoveListener(this);
}

AdsManager* AdsManager::Instance() {
    return State().instance;
}
engine::Event<>& AdsManager::onAdsShowed() {
    return State().onAdsShowed;
}
engine::Event<>& AdsManager::onAdsShowFailed() {
    return State().onAdsShowFailed;
}
std::size_t AdsManager::pendingSuccessActions() {
    return State().successOnce.size();
}
std::size_t AdsManager::pendingFailActions() {
    return State().failOnce.size();
}

void AdsManager::Awake() {
    State().instance = this;
}

void AdsManager::Start() {
    State().instance = this;
    engine::IAdService* ads = Service();
    if (!ads) {
        engine::log::Error("AdsManager: there is no advertising service; no video will be offered");
        return;
    }
    // Listening starts before Initialize, so a call the service makes while initializing already
    // arrives here.
    ads->AddListener(this);
    ads->Initialize(gameId, testMode);
}

void AdsManager::OnDestroy() {
    if (engine::IAdService* ads = Service()) ads->RemoveListener(this);
    if (State().instance == this) State().instance = nullptr;
}

bool AdsManager::IsAdvertismentReady() {
    engine::IAdService* ads = Service();
    return ads && ads->IsReady(defaultPlacement);
}

// Once the readiness test passes, Service() is known to be non-null. The actions are queued before
// Show so that even a finish reported from inside Show would find them.
void AdsManager::ShowAds(Action successCallbackOnce, Action failCallback) {
    if (!IsAdvertismentReady()) return;
    // Requests made before one finish all share it.
    if (successCallbackOnce) State().successOnce.push_back(std::move(successCallbackOnce));
    if (failCallback) State().failOnce.push_back(std::move(failCallback));
    Service()->Show(defaultPlacement);
}

void AdsManager::OnAdReady(const std::string&) {}
void AdsManager::OnAdStarted(const std::string&) {}

// Only logs: the waiting actions stay queued, because OnAdFinished is what settles them.
void AdsManager::OnAdError(const std::string& message) {
    engine::log::Error(message);
}

void AdsManager::OnAdFinished(const std::string&, engine::ShowResult result) {
    HandleFinish(result);
}

// Both queues are emptied whatever the result, so a success action from a skipped video cannot be
// paid out by a later one. Persistent listeners run before the one-shot actions.
void AdsManager::HandleFinish(engine::ShowResult result) {
    ClassState& s = State();
    // Taken out first: an action that asks for another video registers it for the next finish.
    std::vector<Action> success = std::move(s.successOnce);
    std::vector<Action> fail = std::move(s.failOnce);
    s.successOnce.clear();
    s.failOnce.clear();
    try {
        switch (result) {
            case engine::ShowResult::Failed:
            case engine::ShowResult::Skipped:
                UtilsCommon::SafeCall([&] { s.onAdsShowFailed.Invoke(); });
                for (const Action& a : fail) UtilsCommon::SafeCall(a);
                if (result == engine::ShowResult::Failed) engine::log::Warning(AD_FAILED_WARNING);
                break;
            case engine::ShowResult::Finished:
                UtilsCommon::SafeCall([&] { s.onAdsShowed.Invoke(); });
                for (const Action& a : success) UtilsCommon::SafeCall(a);
                break;
        }
    } catch (const std::exception& e) {
        engine::log::Exception(e);
    } catch (...) {
        UtilsCommon::LogCurrentException();
    }
}

}  // namespace game
