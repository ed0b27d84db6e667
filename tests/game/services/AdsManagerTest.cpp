// The rewarded-ads manager against a fake advertising service: the silent drop, shared finishes,
// the result handling, failing actions and the start-up registration.

#include "game/services/AdsManager.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/FakeAdService.h"
#include "engine/platform/HouseAdService.h"
#include "tests/game/app/AppHarness.h"

namespace {

using engine::ShowResult;
using game::AdsManager;

class AdsManagerTest : public apptest::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        auto fake = std::make_unique<engine::FakeAdService>();
        // The engine takes ownership in the next call, so the raw pointer is kept first; ads_ only
        // borrows the fake and is valid as long as the service stays installed.
        ads_ = fake.get();
        engine::InstallAdService(E(), std::move(fake));
        manager_ = E().CreateObject("AdsManager")->AddComponent<AdsManager>();
        // Both fields must be set before the first Frame, because Start hands them to Initialize;
        // StartRegistersAndInitialisesOnce checks that these values arrive there.
        manager_->gameId = "test-game";
        manager_->testMode = true;
        Frame();  // Start: listener and initialisation
    }

    // Counters for the actions handed to ShowAds.
    struct Counts {
        int success = 0, fail = 0;
    };
    // The actions hold c by reference, so the Counts must outlive every later Finish that may
    // still run them.
    void Show(Counts& c) {
        AdsManager::ShowAds([&c] { ++c.success; }, [&c] { ++c.fail; });
    }

    engine::FakeAdService* ads_ = nullptr;
    AdsManager* manager_ = nullptr;
};

TEST_F(AdsManagerTest, StartRegistersAndInitialisesOnce) {
    EXPECT_EQ(AdsManager::Instance(), manager_);
    EXPECT_EQ(ads_->initializeCalls, 1);
    EXPECT_EQ(ads_->gameId, "test-game");
    EXPECT_TRUE(ads_->testMode);
    ASSERT_EQ(ads_->listeners.size(), 1u);
    EXPECT_EQ(ads_->listeners[0], manager_);

    // The destruction is carried out by the Frame below. After it the service must have dropped
    // the manager from its listeners, or the next result would go through a dangling pointer.
    E().Destroy(manager_->gameObject());
    Frame();
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    EXPECT_TRUE(ads_->listeners.empty());
}

TEST_F(AdsManagerTest, RequestWhileNotReadyIsDroppedForGood) {
    Counts c;
    // ready has not been set yet, so the manager neither calls the service nor stores either
    // action.
    Show(c);
    EXPECT_TRUE(ads_->shown.empty());
    EXPECT_EQ(AdsManager::pendingSuccessActions(), 0u);
    // A video that becomes ready and finishes later belongs to nobody's earlier request.
    ads_->ready = true;
    // Both results are sent, so an action wrongly kept in either the success or the failure list
    // would show up in the counters.
    ads_->Finish("rewardedVideo", ShowResult::Finished);
    ads_->Finish("rewardedVideo", ShowResult::Failed);
    EXPECT_EQ(c.success, 0);
    EXPECT_EQ(c.fail, 0);
}

TEST_F(AdsManagerTest, TwoRequestsShareOneFinishEachRunningOnce) {
    ads_->ready = true;
    Counts first, second;
    Show(first);
    Show(second);
    EXPECT_EQ(ads_->shown, (std::vector<std::string>{"rewardedVideo", "rewardedVideo"}));
    // QueueFinish holds the result until a frame is stepped, while Finish calls the listeners at
    // once. One queued result answers both requests, giving 1 and 1.
    ads_->QueueFinish("rewardedVideo", ShowResult::Finished);
    EXPECT_EQ(first.success, 0);  // the service answers in a later frame
    Frame();
    EXPECT_EQ(first.success, 1);
    EXPECT_EQ(second.success, 1);
    EXPECT_EQ(first.fail + second.fail, 0);
    // The lists were emptied by the first finish, so this one finds nothing to run and the sum
    // stays 1 + 1 = 2.
    ads_->Finish("rewardedVideo", ShowResult::Finished);
    EXPECT_EQ(first.success + second.success, 2);
    EXPECT_EQ(AdsManager::pendingSuccessActions() + AdsManager::pendingFailActions(), 0u);
}

TEST_F(AdsManagerTest, ResultsReachTheirListenersAndOnlyFailureWarns) {
    struct Case {
        ShowResult result;
        int success, fail;
        bool warning;
    };
    const Case cases[] = {
        {ShowResult::Finished, 1, 0, false},
        {ShowResult::Skipped, 0, 1, false},
        {ShowResult::Failed, 0, 1, true},
    };
    ads_->ready = true;
    int showed = 0, showFailed = 0;
    // Only the address of key is passed when adding the two listeners; its value plays no part.
    int key = 0;
    AdsManager::onAdsShowed().Add(&key, [&] { ++showed; });
    AdsManager::onAdsShowFailed().Add(&key, [&] { ++showFailed; });
    for (const Case& k : cases) {
        // The log and counters start afresh for each result, so a warning or count from an earlier
        // round cannot satisfy this one. A skip, for example, runs the failure action and the
        // failure listener once but must leave no warning.
        logs_.clear();
        showed = showFailed = 0;
        Counts c;
        Show(c);
        // Another placement's report is handled the same way.
        ads_->Finish("otherPlacement", k.result);
        EXPECT_EQ(c.success, k.success) << engine::ShowResultName(k.result);
        EXPECT_EQ(c.fail, k.fail) << engine::ShowResultName(k.result);
        EXPECT_EQ(showed, k.success);
        EXPECT_EQ(showFailed, k.fail);
        const apptest::LogEntry* w = FindLog(AdsManager::AD_FAILED_WARNING);
        EXPECT_EQ(w != nullptr, k.warning) << engine::ShowResultName(k.result);
        if (w) {
            EXPECT_EQ(w->type, engine::LogType::Warning);
        }
    }
    // A finish with nothing pending only reaches the persistent listeners.
    showed = 0;
    ads_->Finish("rewardedVideo", ShowResult::Finished);
    EXPECT_EQ(showed, 1);
}

TEST_F(AdsManagerTest, ThrowingActionIsLoggedAndTheListsStillEmpty) {
    ads_->ready = true;
    int later = 0, failed = 0;
    int key = 0;
    // This finish throws in two places, in a persistent listener and in a one-time action, and
    // each exception has to be caught and logged on its own.
    AdsManager::onAdsShowed().Add(&key, [] { throw std::runtime_error("listener broke"); });
    AdsManager::ShowAds([] { throw std::runtime_error("reward broke"); }, [&] { ++failed; });
    // Registered after the throwing action, so it runs only if the manager goes on through the
    // list after an exception. It also shows that a request may leave out its failure action.
    AdsManager::ShowAds([&] { ++later; }, nullptr);
    ads_->Finish("rewardedVideo", ShowResult::Finished);
    EXPECT_EQ(later, 1);  // one throwing action stops no other
    EXPECT_TRUE(Logged("reward broke"));
    EXPECT_TRUE(Logged("listener broke"));
    EXPECT_EQ(AdsManager::pendingSuccessActions(), 0u);
    EXPECT_EQ(AdsManager::pendingFailActions(), 0u);
    // The failure action of that request was dropped with the lists: a later failure misses it.
    ads_->Finish("rewardedVideo", ShowResult::Failed);
    EXPECT_EQ(failed, 0);
}

TEST_F(AdsManagerTest, ServiceErrorIsLoggedAsError) {
    ads_->Error("no fill for placement");
    // FindLog gives null when no entry matches, hence the ASSERT before the type is read.
    const apptest::LogEntry* e = FindLog("no fill for placement");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, engine::LogType::Error);
}

TEST_F(AdsManagerTest, ActionAskingForAnotherVideoKeepsItsNewRequest) {
    ads_->ready = true;
    int second = 0;
    // The inner request is made while the manager is still running the success actions of the
    // first finish. It must neither run in that same pass nor be wiped when the old list is
    // emptied: second stays 0 with one action pending, and the next finish brings it to 1.
    AdsManager::ShowAds([&] { AdsManager::ShowAds([&] { ++second; }, nullptr); }, nullptr);
    ads_->Finish("rewardedVideo", ShowResult::Finished);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(AdsManager::pendingSuccessActions(), 1u);  // waits for its own video
    ads_->Finish("rewardedVideo", ShowResult::Finished);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsManagerTest, NoServiceMeansNeverReady) {
    // The service goes away after the manager's Start has already used it. ads_ must not be used
    // from here on, since the fake was owned by the engine.
    E().services().Remove<engine::IAdService>();
    EXPECT_FALSE(AdsManager::IsAdvertismentReady());
    Counts c;
    Show(c);  // dropped, no crash
    EXPECT_EQ(AdsManager::pendingSuccessActions(), 0u);
}

}  // namespace
