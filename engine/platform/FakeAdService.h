#pragma once
// FakeAdService: an IAdService for tests. It records what the game asked for; the test decides
// readiness and reports the service's calls itself, either queued like the real service (delivered
// by the next Poll, a later frame) or at once.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AdService.h"

namespace engine {

class FakeAdService final : public IAdService {
public:
    void Initialize(const std::string& id, bool test) override {
        ++initializeCalls;
        if (initialized) return;
        initialized = true;
        gameId = id;
        testMode = test;
    }
    bool isInitialized() const override { return initialized; }
    void AddListener(IAdListener* l) override {
        if (l && std::find(listeners.begin(), listeners.end(), l) == listeners.end()) listeners.push_back(l);
    }
    void RemoveListener(IAdListener* l) override { std::erase(listeners, l); }
    bool IsReady(const std::string& placementId) const override {
        ++readyQueries;
        return ready && placementId == readyPlacement;
    }
    void Show(const std::string& placementId) override { shown.push_back(placementId); }
    bool isShowing() const override { return showing; }
    void Poll() override {
        auto due = std::move(queued);
        queued.clear();
        for (auto& call : due) EachListener(call);
    }

    // Reports to every listener at the next Poll.
    void QueueFinish(const std::string& placementId, ShowResult result) {
        queued.push_back([=](IAdListener& l) { l.OnAdFinished(placementId, result); });
    }
    // Reports to every listener now.
    void Finish(const std::string& placementId, ShowResult result) {
        EachListener([&](IAdListener& l) { l.OnAdFinished(placementId, result); });
    }
    void Error(const std::string& message) {
        EachListener([&](IAdListener& l) { l.OnAdError(message); });
    }
    void EachListener(const std::function<void(IAdListener&)>& call) {
        const auto copy = listeners;
        for (IAdListener* l : copy) call(*l);
    }

    bool initialized = false;
    bool showing = false;  // what isShowing answers: the test puts a video on screen
    int initializeCalls = 0;
    std::string gameId;
    bool testMode = false;
    bool ready = false;
    std::string readyPlacement = "rewardedVideo";
    mutable int readyQueries = 0;
    std::vector<std::string> shown;
    std::vector<IAdListener*> listeners;
    std::vector<std::function<void(IAdListener&)>> queued;
};

}  // namespace engine
