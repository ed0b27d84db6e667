#pragma once
// The booted game in the garage of "Main", with a fake ad service the test drives: the race
// controller has set up the ride and the garage panels are open.

#include <memory>
#include <string>

#include "engine/platform/FakeAdService.h"
#include "engine/platform/HouseAdService.h"
#include "engine/ui/RectTransform.h"
#include "game/profile/UserDataController.h"
#include "game/race/GameController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PrivacyPanel.h"
#include "tests/game/app/BootFixture.h"

namespace guitest {

class GarageFixture : public apptest::BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        auto fake = std::make_unique<engine::FakeAdService>();
        ads = fake.get();
        engine::InstallAdService(E(), std::move(fake));
    }
    // Boots into the garage; false when it did not get there.
    bool BootToGarage() {
        StartGame();
        if (!RunUntilMain()) return false;
        gd = Gd();
        gui = gd ? gd->guiManager() : nullptr;
        for (int i = 0; i < 600 && !(GameController() && GameController()->RideInitComplete()); ++i) Frame();
        for (int i = 0; i < 5; ++i) Frame();
        // A fresh profile is asked for privacy consent (the test machine has no consent answer); the
        // question is set aside here, unanswered, so that taps reach the garage.
        if (gui) gui->Hide<game::PrivacyPanel>();
        return gd && gui && GameController() && GameController()->RideInitComplete();
    }
    game::GameController* GameController() const { return game::GameController::Instance(); }
    game::UserDataController& Profile() const { return *gd->userDataController(); }
    // Runs frames over `seconds` of game time.
    void RunFor(double seconds) {
        for (int i = 0; i < seconds * 60; ++i) Frame();
    }
    // The ad the game asked for ends as `result`, in the next frame as the service reports it.
    void FinishAd(engine::ShowResult result = engine::ShowResult::Finished) {
        ads->QueueFinish("rewardedVideo", result);
        Frame();
        Frame();
    }

    // Escape goes down in the next frame, as a player's key press.
    void PressBack() {
        input->FeedKeyPress(engine::KeyCode::Escape);
        Frame();
        Frame();
    }

    // A finger taps the middle of the active object `name` (a button), as a player would: down in
    // one frame, up in the next. False when no such object is on screen.
    bool TapObject(const std::string& name) {
        engine::SceneObject* o = E().Find(name);
        engine::ui::RectTransform* rt = o ? engine::ui::GetRect(o) : nullptr;
        if (!rt) return false;
        const glm::vec2 centre = rt->screenRect().center();
        input->FeedTouchDown(0, centre);
        Frame();
        input->FeedTouchUp(0, centre);
        Frame();
        return true;
    }

    engine::FakeAdService* ads = nullptr;
    game::GDManager* gd = nullptr;
    game::GUIManager* gui = nullptr;
};

}  // namespace guitest
