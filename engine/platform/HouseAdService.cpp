/*
 * Plays a local view as if it were a video ad and reports its course to the listeners. A load
 * timer in real time makes a video ready, Show puts the view on screen and stops game time, and
 * Closed restores time and starts the next load. Reports are not made inside these calls: Queue
 * stamps them with the frame, and Poll, driven by AdPollSystem in the input phase, hands them out
 * in a later frame. Poll also advances the load timer, so without it no video becomes ready.
 */
#include "engine/platform/HouseAdService.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return "Unknown";
}

// Matches the exact lower-case words; on any other text out keeps its value, so a caller can
// preset a default.
bool ParseAdMode(std::string_view text, AdMode& out) {
    if (text == "ready") {
        out = AdMode::Ready;
    } else if (text == "none") {
        out = AdMode::None;
    } else if (text == "fail") {
        out = AdMode::Fail;
    } else {
        return false;
    }
    return true;
}

namespace {

// The IHouseAdView on the object or its descendants, depth first.
IHouseAdView* FindView(SceneObject* object) {
    if (!object) return nullptr;
    for (auto& c : object->components())
        if (auto* v = dynamic_cast<IHouseAdView*>(c.get())) return v;
    for (Transform* child : object->transform()->children())
        if (IHouseAdView* v = FindView(child->gameObject())) return v;
    return nullptr;
}

}  // namespace

HouseAdService::HouseAdService(Engine& engine, HouseAdOptions options)
    : m_engine(engine), m_options(std::move(options)) {}

HouseAdService::~HouseAdService() = default;

void HouseAdService::Initialize(const std::string& gameId, bool testMode) {
    // A repeated call must not restart the load timer or change the test mode.
    if (m_initialized) return;
    m_initialized = true;
    m_testMode = testMode;
    log::Infof("House ads: initialised for game '{}'{}", gameId, testMode ? " in test mode" : "");
    if (m_options.mode == AdMode::None) {
        log::Info("House ads: no video will be ready (ads mode 'none')");
        // Leaves before m_readyAt is set, so no load is scheduled.
        return;
    }
    m_readyAt = m_engine.realtimeSinceStartup() + m_options.loadSeconds;
}

void HouseAdService::AddListener(IAdListener* listener) {
    // Null is ignored, and a listener added twice is kept once, so it hears each report once.
    if (!listener || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
    m_listeners.push_back(listener);
}

void HouseAdService::RemoveListener(IAdListener* listener) {
    std::erase(m_listeners, listener);
}

bool HouseAdService::Serves(const std::string& placementId) const {
    return std::find(m_options.placements.begin(), m_options.placements.end(), placementId) !=
           m_options.placements.end();
}

bool HouseAdService::IsReady(const std::string& placementId) const {
    return m_initialized && m_ready && !m_showing && Serves(placementId);
}

// Queues the error first and then a Failed finish, so a listener waiting for the end of its
// request gets one even though nothing played.
void HouseAdService::Fail(const std::string& placementId, const std::string& message) {
    Queue([message](IAdListener& l) { l.OnAdError(message); });
    Queue([placementId](IAdListener& l) { l.OnAdFinished(placementId, ShowResult::Failed); });
}

void HouseAdService::Show(const std::string& placementId) {
    if (m_showing) {
        // The video on screen answers for itself; this request gets only the error.
        const std::string message = "A video is already showing; '" + placementId + "' was not shown";
        Queue([message](IAdListener& l) { l.OnAdError(message); });
        return;
    }
    if (!IsReady(placementId)) {
        Fail(placementId, !m_initialized ? "The ad service is not initialised"
                                         : "No video is ready for placement '" + placementId + "'");
        return;
    }
    // Whatever happens now, the next video has to load first.
    m_ready = false;
    // A negative time means that no load is scheduled, which Poll tests with m_readyAt >= 0. The
    // failure paths below set a new time themselves; a video that plays leaves that to Closed.
    m_readyAt = -1.0;
    if (m_options.mode == AdMode::Fail) {
        log::Infof("House ads: failing '{}' (ads mode 'fail')", placementId);
        Fail(placementId, "The video could not be played (ads mode 'fail')");
        m_readyAt = m_engine.realtimeSinceStartup() + m_options.reloadSeconds;
        return;
    }
    SceneObject* root = Resources::Instantiate(Resources::Load(m_options.viewTemplate));
    IHouseAdView* view = FindView(root);
    // Also covers a template that gave no object, as FindView returns null for null. An object
    // without a view is destroyed here, or it would stay in the scene.
    if (!view) {
        if (root) m_engine.Destroy(root);
        Fail(placementId, "The house ad '" + m_options.viewTemplate + "' has no view to play");
        m_readyAt = m_engine.realtimeSinceStartup() + m_options.reloadSeconds;
        return;
    }
    // The ad stays on screen through scene loads until the player closes it.
    m_engine.DontDestroyOnLoad(root);
    m_view = root;
    m_showing = true;
    m_showingPlacement = placementId;
    // Kept so that Closed can put back the game's own speed: a game running at 0.5 returns to 0.5,
    // not to 1. The load timers read realtimeSinceStartup rather than scaled time.
    m_savedTimeScale = Time::timeScale();
    Time::SetTimeScale(0.0f);
    log::Infof("House ads: showing '{}'", placementId);
    Queue([placementId](IAdListener& l) { l.OnAdStarted(placementId); });
    // The view may answer after this service is gone. The callback holds only a weak reference to
    // m_alive and checks it before touching this.
    std::weak_ptr<int> alive = m_alive;
    // Called last, with m_showing, m_view and the time scale already set: a view that answered
    // inside Play would otherwise be ignored by Closed or have its clean-up undone.
    view->Play(placementId, m_options.videoSeconds, [this, alive](ShowResult result) {
        if (!alive.expired()) Closed(result);
    });
}

void HouseAdService::Closed(ShowResult result) {
    // Lets the first answer through and drops later ones, so one video gives one finish and the
    // time scale is restored once.
    if (!m_showing) return;
    m_showing = false;
    // The view is already gone when Poll ends a video whose object was destroyed from outside.
    if (m_view) m_engine.Destroy(m_view.Get());
    m_view = nullptr;
    Time::SetTimeScale(m_savedTimeScale);
    // Counts from the close, not from the start: with reloadSeconds 5 and a close at 100, the next
    // video is ready at the first Poll from 105 on.
    m_readyAt = m_engine.realtimeSinceStartup() + m_options.reloadSeconds;
    log::Infof("House ads: '{}' ended: {}", m_showingPlacement, ShowResultName(result));
    // The closure needs its own copy, because m_showingPlacement may name another video by the
    // time the report is delivered.
    const std::string placement = m_showingPlacement;
    Queue([placement, result](IAdListener& l) { l.OnAdFinished(placement, result); });
}

void HouseAdService::Queue(Call call) {
    m_pending.push_back({m_engine.time().frameCount, std::move(call)});
}

void HouseAdService::Poll() {
    // A view that went away without answering (destroyed from outside) ends the video as failed.
    if (m_showing && !m_view) {
        Queue([](IAdListener& l) { l.OnAdError("The house ad was closed before it answered"); });
        // Goes through the normal ending so that game time resumes and a new load is scheduled;
        // the error queued above reaches listeners before the Failed finish.
        Closed(ShowResult::Failed);
    }
    if (m_initialized && !m_ready && !m_showing && m_readyAt >= 0.0 &&
        m_engine.realtimeSinceStartup() >= m_readyAt) {
        // IsReady answers true from here on, while the OnAdReady reports queued below carry this
        // frame's number and go out in a later one.
        m_ready = true;
        m_readyAt = -1.0;
        for (const std::string& p : m_options.placements) Queue([p](IAdListener& l) { l.OnAdReady(p); });
    }
    const std::int64_t frame = m_engine.time().frameCount;
    // Due reports leave m_pending before any listener runs. A listener that calls Show queues new
    // reports, and that push_back would invalidate an iterator still walking the vector.
    std::vector<Pending> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->frame < frame) {
            due.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) {
        // A listener removed by an earlier call of this batch gets no more calls.
        const std::vector<IAdListener*> listeners = m_listeners;
        // Walks a copy taken for each report, as listeners may add or remove themselves during a
        // call. One added during a report misses that report but gets the next of the same batch.
        for (IAdListener* l : listeners) {
            if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end()) continue;
            // Caught per call, so a throwing listener does not cost the others this report or the
            // rest of the batch, which is no longer in m_pending.
            try {
                p.call(*l);
            } catch (const std::exception& e) {
                log::Exception(e);
            } catch (...) {
                log::Error("Unknown exception in an ad listener");
            }
        }
    }
}

void AdPollSystem::OnInput() {
    if (Engine* e = Engine::Current())
        if (IAdService* ads = e->services().Get<IAdService>()) ads->Poll();
}

void InstallAdService(Engine& engine, std::unique_ptr<IAdService> service) {
    Services& s = engine.services();
    s.Set<IAdService>(std::move(service));
    // Removed before the Set below replaces the system it points to; the engine would otherwise
    // keep the old pointer beside the new one.
    if (AdPollSystem* old = s.Get<AdPollSystem>()) engine.RemoveSystem(old);
    auto poll = std::make_unique<AdPollSystem>();
    engine.AddSystem(poll.get());
    s.Set<AdPollSystem>(std::move(poll));
}

HouseAdService& InstallHouseAds(Engine& engine, const HouseAdOptions& options) {
    auto service = std::make_unique<HouseAdService>(engine, options);
    // Taken before the move, which passes on ownership but leaves the object where it is, so the
    // reference holds for as long as the service stays installed.
    HouseAdService& ref = *service;
    InstallAdService(engine, std::move(service));
    return ref;
}

}  // namespace engine
