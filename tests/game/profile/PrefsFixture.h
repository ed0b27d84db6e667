#pragma once
// An engine on a manual clock with a failing-on-demand preference store and a fake audio device.

#include "engine/platform/FakeServices.h"
#include "game/content/Layers.h"
#include "tests/game/profile/TestPrefs.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class PrefsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        game::layers::InstallLayers();  // the game's project settings, as main installs them
        auto s = std::make_unique<TestPrefsStore>();
        store = s.get();
        E().services().Set<engine::IPrefsStore>(std::move(s));
        auto a = std::make_unique<engine::FakeAudio>();
        audio = a.get();
        E().services().Set<engine::IAudio>(std::move(a));
    }

    TestPrefsStore* store = nullptr;
    engine::FakeAudio* audio = nullptr;
};

}  // namespace testing_support
