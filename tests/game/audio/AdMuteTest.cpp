// The house-ad overlay mutes the game while it plays, however it ends.

#include <memory>

#include "engine/platform/HouseAdService.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/RecordingGameAudio.h"
#include "game/content/Content.h"
#include "game/services/HouseAdOverlay.h"
#include "tests/game/app/AppHarness.h"

namespace {

// Puts a recorder in place of the game's audio and shortens the house-ad service's load, reload
// and video times to a second or less. The test then shows three ads on that one service, ends
// each differently, and reads the mute state from the recorder. Since the rounds share both
// objects, each clears the log first and waits for a loaded video last.
class AdMuteTest : public apptest::AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        E().services().Set<engine::IPrefsStore>(std::make_unique<engine::MemoryPrefsStore>());
        game::RegisterGameContent();
        engine::ui::UiSystem::Install(E());
        auto rec = std::make_unique<game::RecordingGameAudio>();
        // Taken before the move below, which leaves rec empty.
        audio = rec.get();
        game::InstallGameAudio(E(), std::move(rec));
        engine::HouseAdOptions o;
        o.loadSeconds = 0.1f;
        o.reloadSeconds = 0.1f;
        o.videoSeconds = 1.0f;
        service = &engine::InstallHouseAds(E(), o);
        service->Initialize("test", true);
        Frames(12);
        ASSERT_TRUE(service->IsReady("rewardedVideo"));
    }
    // Looks the overlay up afresh on each call; null when the service has no view.
    game::HouseAdOverlay* Overlay() const {
        engine::SceneObject* v = service->view();
        return v ? v->GetComponent<game::HouseAdOverlay>() : nullptr;
    }

    game::RecordingGameAudio* audio = nullptr;
    engine::HouseAdService* service = nullptr;
};

TEST_F(AdMuteTest, MutedWhileTheAdPlaysWhateverEndsIt) {
    struct Case {
        const char* how;
        int ending;  // 0: closed after the countdown, 1: skipped, 2: destroyed from outside
    };
    for (const Case c : {Case{"closed", 0}, Case{"skipped", 1}, Case{"destroyed", 2}}) {
        SCOPED_TRACE(c.how);
        audio->Clear();
        service->Show("rewardedVideo");
        ASSERT_NE(Overlay(), nullptr);
        EXPECT_TRUE(audio->muted());
        if (c.ending == 0) {
            // At 60 frames a second this is about 1.17 s, just past the 1 s video.
            Frames(70);
            Overlay()->closeButton->Click();
        } else if (c.ending == 1) {
            Overlay()->skipButton->Click();
        } else {
            E().Destroy(service->view());
        }
        Frames(3);
        EXPECT_FALSE(audio->muted());
        // Position 0 means the mute was the first entry since Clear(), not merely somewhere in the
        // log.
        EXPECT_EQ(audio->Describe().find("mute on\n"), 0u);
        Frames(12);  // the next video loads
        ASSERT_TRUE(service->IsReady("rewardedVideo"));
    }
}

}  // namespace
