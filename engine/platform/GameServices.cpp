/*
 * Stamps each answer with the frame it was posted in and holds it until a delivery in a later
 * frame. InstallGameServices registers the poll system whose OnInput starts that delivery, through
 * the service's own DeliverCallbacks. Both the stamp and the comparison use the current engine's
 * frame count.
 */
#include "engine/platform/GameServices.h"

#include "engine/core/Log.h"

namespace engine {

const char* ToString(SavedGameRequestStatus status) {
    switch (status) {
        case SavedGameRequestStatus::Success:
            return "Success";
        case SavedGameRequestStatus::AuthenticationError:
            return "AuthenticationError";
        case SavedGameRequestStatus::BadInputError:
            return "BadInputError";
        case SavedGameRequestStatus::InternalError:
            return "InternalError";
        case SavedGameRequestStatus::TimeoutError:
            return "TimeoutError";
        case SavedGameRequestStatus::ConflictError:
            return "ConflictError";
    }
    // Reached by a value outside the enum; with no default label, compilers can warn about an
    // enumerator that lacks a case.
    return "UnknownError";
}

namespace {

std::int64_t CurrentFrame() {
    Engine* e = Engine::Current();
    return e ? e->time().frameCount : 0;
}

}  // namespace

void GameServicesCallbackQueue::Post(std::function<void()> answer) {
    // An empty function is dropped, since calling it later would throw std::bad_function_call.
    if (answer) m_pending.push_back({CurrentFrame(), std::move(answer)});
}

void GameServicesCallbackQueue::Deliver() {
    if (m_pending.empty()) return;
    const std::int64_t frame = CurrentFrame();
    std::vector<Pending> due;
    std::vector<Pending> waiting;
    // An answer posted in frame 10 waits through frame 10 and is due in frame 11. Without an
    // engine there are no frames to wait for, so all are due. Both lists keep the posting order.
    for (auto& p : m_pending) (p.frame < frame || !Engine::Current() ? due : waiting).push_back(std::move(p));
    // Must precede Run: callbacks may post again, and those answers have to land in m_pending
    // behind the waiting ones, not be overwritten.
    m_pending = std::move(waiting);
    Run(due);
}

void GameServicesCallbackQueue::DeliverAll(int rounds) {
    // An open whose callback commits needs two rounds. The limit ends the loop for callbacks that
    // keep posting; what they posted last stays pending.
    for (int i = 0; i < rounds && !m_pending.empty(); ++i) {
        std::vector<Pending> due = std::move(m_pending);
        m_pending.clear();
        Run(due);
    }
}

void GameServicesCallbackQueue::Run(std::vector<Pending>& due) {
    for (auto& p : due) {
        try {
            p.answer();
        } catch (const std::exception& e) {
            log::Exception(e);
        } catch (...) {
            log::Error("Unknown exception in a game services callback");
        }
    }
}

void GameServicesPollSystem::OnInput() {
    if (Engine* e = Engine::Current())
        if (IGameServices* services = e->services().Get<IGameServices>()) services->DeliverCallbacks();
}

void InstallGameServices(Engine& engine, std::unique_ptr<IGameServices> services) {
    Services& s = engine.services();
    s.Set<IGameServices>(std::move(services));
    // The engine was given a plain pointer while the services own the system, so the old one has
    // to leave the engine before the Set below replaces it.
    if (GameServicesPollSystem* old = s.Get<GameServicesPollSystem>()) engine.RemoveSystem(old);
    auto poll = std::make_unique<GameServicesPollSystem>();
    engine.AddSystem(poll.get());
    s.Set<GameServicesPollSystem>(std::move(poll));
}

}  // namespace engine
