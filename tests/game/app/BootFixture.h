#pragma once
// The game booted as the executable boots it, on an in-memory preference store, fake game services,
// a fake application and an English device, with the shipped assets and the log captured in order.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/FakeGameServices.h"
#include "engine/platform/FakeServices.h"
#include "game/app/GDManager.h"
#include "game/app/MainState.h"
#include "game/app/States.h"
#include "game/content/Content.h"
#include "tests/game/app/AppHarness.h"
#include "tests/game/profile/TestPrefs.h"

namespace apptest {

class BootFixture : public AppHarness {
protected:
    void SetUp() override {
        AppHarness::SetUp();
        logs_.clear();  // a table of boots restarts the fixture between cases
        engine::Resources::SetAssetsRoot(ZRACER_ASSETS_DIR);
        auto s = std::make_unique<testing_support::TestPrefsStore>();
        store = s.get();
        E().services().Set<engine::IPrefsStore>(std::move(s));
        E().services().Set<engine::IAudio>(std::make_unique<engine::FakeAudio>());
        E().services().Set<engine::IDeviceInfo>(std::make_unique<engine::FakeDeviceInfo>());
        E().services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(540, 960));
        auto a = std::make_unique<engine::FakeApplication>();
        app = a.get();
        E().services().Set<engine::IApplication>(std::move(a));
        auto g = std::make_unique<engine::FakeGameServices>();
        cloud = g.get();
        engine::InstallGameServices(E(), std::move(g));
        input = &engine::InputSystem::Install(E(), false);
        game::RegisterGameContent();
    }

    void StartGame() {
        E().scenes().LoadScene("Start");
        Frame();
    }
    // Runs frames until the main state is current with "Main" loaded (at most `seconds` of game time).
    bool RunUntilMain(double seconds = 10.0) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (InMain()) return true;
            Frame();
        }
        return InMain();
    }
    bool InMain() const {
        return dynamic_cast<game::MainState*>(game::States::current()) &&
               engine_->scenes().activeSceneName() == "Main" && Logged("Loading garage scene is done!");
    }
    game::GDManager* Gd() const { return engine_->FindObjectOfType<game::GDManager>(); }

    // The messages in log order, from the first one that contains `first`.
    std::vector<std::string> Messages() const {
        std::lock_guard lock(logMutex_);
        std::vector<std::string> out;
        for (const auto& e : logs_) out.push_back(e.message);
        return out;
    }
    // Whether each of `lines` was logged, in this order (other lines may come between).
    ::testing::AssertionResult LoggedInOrder(const std::vector<std::string>& lines) const {
        const std::vector<std::string> messages = Messages();
        std::size_t at = 0;
        for (const std::string& line : lines) {
            while (at < messages.size() && messages[at].find(line) == std::string::npos) ++at;
            if (at == messages.size())
                return ::testing::AssertionFailure() << "missing or out of order: " << line;
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    testing_support::TestPrefsStore* store = nullptr;
    engine::FakeApplication* app = nullptr;
    engine::FakeGameServices* cloud = nullptr;
    engine::InputSystem* input = nullptr;
};

}  // namespace apptest
