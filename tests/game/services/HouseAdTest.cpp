// The desktop's house ads end to end: the real overlay template under the house-ad service and the
// ads manager, stepped frame by frame without a window.

#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/platform/HouseAdService.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/content/Content.h"
#include "game/services/AdsManager.h"
#include "game/services/HouseAdOverlay.h"
#include "tests/game/app/AppHarness.h"

namespace {

using engine::ShowResult;
using game::AdsManager;
using game::HouseAdOverlay;

// Records every call of the service, with the frame it came in.
struct Recorder : engine::IAdListener {
    std::vector<std::string> calls;
    std::vector<std::int64_t> frames;
    void Note(std::string c) {
        calls.push_back(std::move(c));
        frames.push_back(engine::Time::frameCount());
    }
    void OnAdReady(const std::string& p) override { Note("ready " + p); }
    void OnAdStarted(const std::string& p) override { Note("started " + p); }
    void OnAdError(const std::string&) override { Note("error"); }
    void OnAdFinished(const std::string& p, ShowResult r) override {
        Note(std::string("finished ") + p + " " + engine::ShowResultName(r));
    }
    bool Has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

class HouseAdTest : public apptest::AppHarness {
protected:
    void Boot(engine::AdMode mode) {
        E().services().Set<engine::IPrefsStore>(std::make_unique<engine::MemoryPrefsStore>());
        game::RegisterGameContent();
        input_ = &engine::InputSystem::Install(E(), false);
        engine::ui::UiSystem::Install(E());
        engine::HouseAdOptions o;
        o.mode = mode;
        o.loadSeconds = 1.0f;
        o.reloadSeconds = 2.0f;
        o.videoSeconds = 3.0f;
        service_ = &engine::InstallHouseAds(E(), o);
        service_->AddListener(&recorder_);
        E().CreateObject("AdsManager")->AddComponent<AdsManager>();
        Frame();
    }
    HouseAdOverlay* Overlay() const {
        engine::SceneObject* v = service_->view();
        return v ? v->GetComponent<HouseAdOverlay>() : nullptr;
    }
    // Frames until `seconds` of real time have passed.
    void Wait(double seconds) { Frames(static_cast<int>(seconds / FRAME) + 1); }

    engine::InputSystem* input_ = nullptr;
    engine::HouseAdService* service_ = nullptr;
    Recorder recorder_;
};

TEST_F(HouseAdTest, VideoLoadsPlaysPausesTheClockAndPaysWhenClosedAfterTheCountdown) {
    Boot(engine::AdMode::Ready);
    EXPECT_TRUE(service_->isInitialized());
    EXPECT_FALSE(AdsManager::IsAdvertismentReady());
    Wait(1.0);
    EXPECT_TRUE(AdsManager::IsAdvertismentReady());
    EXPECT_TRUE(recorder_.Has("ready rewardedVideo"));

    engine::Time::SetTimeScale(0.5f);
    int paid = 0, failed = 0;
    AdsManager::ShowAds([&] { ++paid; }, [&] { ++failed; });
    const std::int64_t shownIn = engine::Time::frameCount();
    HouseAdOverlay* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(AdsManager::IsAdvertismentReady());  // one video at a time
    Frame();
    ASSERT_TRUE(recorder_.Has("started rewardedVideo"));
    EXPECT_GT(recorder_.frames.back(), shownIn);  // never from inside Show

    // The whole screen takes the presses: every point hits the overlay, nothing underneath.
    const glm::vec2 screen = engine::ui::UiSystem::Current()->screenSize();
    for (glm::vec2 p : {glm::vec2(1, 1), screen * 0.5f, screen - glm::vec2(2)}) {
        engine::SceneObject* hit = engine::ui::UiSystem::Current()->Raycast(p);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->transform()->root(), overlay->transform()->root());
    }

    // During the countdown the close button is hidden; afterwards it replaces the countdown.
    EXPECT_FALSE(overlay->closeButton->gameObject()->activeSelf());
    EXPECT_TRUE(overlay->countdownBadge->activeSelf());
    Wait(3.0);
    EXPECT_EQ(overlay->remaining(), 0.0f);
    EXPECT_TRUE(overlay->closeButton->gameObject()->activeSelf());
    EXPECT_FALSE(overlay->countdownBadge->activeSelf());
    EXPECT_FALSE(overlay->skipButton->gameObject()->activeSelf());
    EXPECT_EQ(paid, 0);

    overlay->closeButton->Click();
    EXPECT_EQ(paid, 0);  // the answer comes in a later frame
    Frame();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(service_->view(), nullptr);
    // The next video loads a while after this one.
    EXPECT_FALSE(AdsManager::IsAdvertismentReady());
    Wait(2.0);
    EXPECT_TRUE(AdsManager::IsAdvertismentReady());
}

TEST_F(HouseAdTest, LeavingBeforeTheCountdownEndsIsASkip) {
    Boot(engine::AdMode::Ready);
    struct Case {
        const char* how;
        bool backKey;
    };
    for (const Case& c : {Case{"skip button", false}, Case{"back key", true}}) {
        Wait(2.0);
        ASSERT_TRUE(AdsManager::IsAdvertismentReady()) << c.how;
        int paid = 0, failed = 0;
        AdsManager::ShowAds([&] { ++paid; }, [&] { ++failed; });
        Wait(1.0);
        ASSERT_NE(Overlay(), nullptr);
        if (c.backKey) {
            input_->FeedKeyPress(engine::KeyCode::Escape);
        } else {
            Overlay()->skipButton->Click();
        }
        Frames(3);
        EXPECT_EQ(paid, 0) << c.how;
        EXPECT_EQ(failed, 1) << c.how;
        EXPECT_TRUE(recorder_.Has("finished rewardedVideo Skipped")) << c.how;
        EXPECT_FALSE(Logged(AdsManager::AD_FAILED_WARNING)) << c.how;
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        recorder_.calls.clear();
    }
}

TEST_F(HouseAdTest, FailModeReportsAnErrorAndAFailedVideo) {
    Boot(engine::AdMode::Fail);
    Wait(1.0);
    ASSERT_TRUE(AdsManager::IsAdvertismentReady());
    int paid = 0, failed = 0;
    AdsManager::ShowAds([&] { ++paid; }, [&] { ++failed; });
    EXPECT_EQ(service_->view(), nullptr);
    Frame();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(recorder_.Has("error"));
    EXPECT_TRUE(recorder_.Has("finished rewardedVideo Failed"));
    const apptest::LogEntry* w = FindLog(AdsManager::AD_FAILED_WARNING);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->type, engine::LogType::Warning);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(HouseAdTest, NoneModeIsNeverReadyAndShowingAnywayFails) {
    Boot(engine::AdMode::None);
    Wait(10.0);
    EXPECT_FALSE(AdsManager::IsAdvertismentReady());
    EXPECT_FALSE(service_->IsReady("otherPlacement"));
    int calls = 0;
    AdsManager::ShowAds([&] { ++calls; }, [&] { ++calls; });
    Frame();
    EXPECT_EQ(calls, 0);  // dropped by the manager: the service never heard of it
    EXPECT_FALSE(recorder_.Has("error"));
    // Asked directly, the service answers with an error and a failed video.
    service_->Show("rewardedVideo");
    Frame();
    EXPECT_TRUE(recorder_.Has("error"));
    EXPECT_TRUE(recorder_.Has("finished rewardedVideo Failed"));
}

TEST_F(HouseAdTest, OverlayDestroyedFromOutsideEndsTheVideoAsFailed) {
    Boot(engine::AdMode::Ready);
    Wait(1.0);
    int failed = 0;
    AdsManager::ShowAds(nullptr, [&] { ++failed; });
    ASSERT_NE(service_->view(), nullptr);
    E().Destroy(service_->view());
    Frames(3);  // gone at the end of this frame, noticed in the next, answered in the one after
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(service_->isShowing());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
