#pragma once
// The booted game in the garage of "Main", with a fake ad service the test drives: the race
// controller has set up the ride and the garage panels are open.

#include <memory>

#include "engine/platform/FakeAdService.h"
#include "engine/platform/HouseAdService.h"
#include "game/profile/UserDataController.h"
#include "game/race/GameController.h"
#include "game/ui/GUIManager.h"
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

    engine::FakeAdService* ads = nullptr;
    game::GDManager* gd = nullptr;
    game::GUIManager* gui = nullptr;
};

}  // namespace guitest
