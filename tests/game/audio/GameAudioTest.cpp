// The game's audio interface: the recorder that headless runs use, the hooks that play clicks and
// scene music, and the mixer-backed audio under the settings' volume, the pause, mute and ducking.

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/ui/Selectable.h"
#include "game/audio/MixerGameAudio.h"
#include "game/audio/RecordingGameAudio.h"
#include "game/content/Content.h"
#include "game/profile/SettingsManager.h"
#include "tests/game/audio/AudioTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::MusicId;
using game::SoundId;
using testing_support::Measure;
using testing_support::Mix;

class RecorderTest : public testing_support::EngineFixture {
protected:
    game::RecordingGameAudio& Install() {
        auto rec = std::make_unique<game::RecordingGameAudio>();
        auto& ref = *rec;
        game::InstallGameAudio(E(), std::move(rec));
        return ref;
    }
    engine::ui::Button* MakeButton() {
        return E().CreateObject("Button")->AddComponent<engine::ui::Button>();
    }
};

// What a race asks for, through the same accessor the race code uses, comes out in order; repeats
// of a state (the same music, mute already on) are not new entries.
TEST_F(RecorderTest, RecordsAScriptedRaceInOrder) {
    game::GameAudio().PlaySound(SoundId::Coin);  // nothing installed yet: silent, harmless
    auto& rec = Install();
    auto& audio = game::GameAudio();
    ASSERT_EQ(&audio, &rec);
    audio.PlayMusic(MusicId::Race);
    audio.SetEngineTone({20.0f, 120.0f, false, false});
    audio.PlaySound(SoundId::Coin);
    audio.SetEngineTone({60.0f, 120.0f, false, true});
    audio.PlaySound(SoundId::ZombieHit);
    audio.PlaySound(SoundId::Coin);
    audio.PlayMusic(MusicId::Race);
    audio.SetEngineTone({130.0f, 120.0f, true, false});
    audio.PlaySound(SoundId::Finish);
    audio.StopEngineTone();
    audio.StopEngineTone();
    audio.SetDucked(true);
    audio.PlaySound(SoundId::RewardTick);
    audio.SetMuted(true);
    audio.SetMuted(true);
    audio.SetMuted(false);

    EXPECT_EQ(rec.sounds(), (std::vector<SoundId>{SoundId::Coin, SoundId::ZombieHit, SoundId::Coin,
                                                  SoundId::Finish, SoundId::RewardTick}));
    EXPECT_EQ(rec.Describe(),
              "music Race\nengine start\nsound Coin\nsound ZombieHit\nsound Coin\nsound Finish\nengine stop\n"
              "duck on\nsound RewardTick\nmute on\nmute off\n");
    EXPECT_EQ(rec.toneUpdates(), 3);
    EXPECT_TRUE(rec.lastTone().nitro);
    EXPECT_FALSE(rec.engineRunning());
}

TEST_F(RecorderTest, EveryInteractableButtonClickPlaysTheClick) {
    auto& rec = Install();
    engine::ui::Button* button = MakeButton();
    int clicks = 0;
    button->onClick.Add(nullptr, [&] { ++clicks; });
    button->Click();
    button->SetInteractable(false);
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rec.sounds(), std::vector<SoundId>{SoundId::UiClick});
}

// A second installation takes over the hooks: the first audio hears nothing more (its handlers
// would otherwise call into a freed object).
TEST_F(RecorderTest, InstallingAgainReplacesTheHooks) {
    Install();
    auto& second = Install();
    MakeButton()->Click();
    EXPECT_EQ(second.sounds(), std::vector<SoundId>{SoundId::UiClick});
}

// "Main" and "CarShop" are the garage: loading them plays the garage music and ends what belonged
// to a race; passing through "Empty" (a reload) changes nothing.
TEST_F(RecorderTest, SceneLoadsChooseTheMusic) {
    game::RegisterGameContent();
    auto& rec = Install();
    E().scenes().LoadScene("Main");
    Frame();
    EXPECT_EQ(rec.music(), MusicId::Garage);
    rec.PlayMusic(MusicId::Race);  // the race starts
    rec.SetEngineTone({50.0f, 100.0f, false, false});
    rec.SetDucked(true);  // the results screen
    rec.Clear();
    E().scenes().LoadScene("Empty");
    Frame();
    EXPECT_EQ(rec.Describe(), "");
    E().scenes().LoadScene("Main");
    Frame();
    EXPECT_EQ(rec.Describe(), "engine stop\nduck off\nmusic Garage\n");
    rec.Clear();
    E().scenes().LoadScene("CarShop");
    Frame();
    EXPECT_EQ(rec.Describe(), "");  // the garage music plays on
}

// The mixer-backed audio on the desktop platform's audio service (no device: the mix is pulled by
// the test).
class MixerAudioTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::DesktopServicesOptions options;
        options.audioDevice = false;
        engine::InstallDesktopServices(E(), options);
        E().services().Set<engine::IPrefsStore>(std::make_unique<engine::MemoryPrefsStore>());
        mixer = E().services().Get<engine::IAudio>()->mixer();
        ASSERT_NE(mixer, nullptr);
        audio = &game::InstallGameAudio(
            E(), std::make_unique<game::MixerGameAudio>(mixer, testing_support::TestBank()));
    }
    std::shared_ptr<engine::audio::Mixer> mixer;
    game::IGameAudio* audio = nullptr;
};

// A stored volume of 0 silences the game from its first sample; raising it in the settings brings
// the sound back.
TEST_F(MixerAudioTest, SettingsVolumeZeroGivesSilence) {
    E().services().Get<engine::IPrefsStore>()->SetFloat("soundVolume", 0.0f);
    game::SettingsManager settings;
    audio->PlayMusic(MusicId::Race);
    audio->SetEngineTone({100.0f, 100.0f, true, true});
    audio->PlaySound(SoundId::BotCrash);
    audio->PlaySound(SoundId::UiClick);
    EXPECT_EQ(Measure(Mix(*mixer, 0.5)).peak, 0.0f);
    settings.soundVolume.SetValue(0.5f);
    EXPECT_FLOAT_EQ(mixer->masterVolume(), 0.5f);
    EXPECT_GT(Measure(Mix(*mixer, 0.5)).rms, 0.01f);
}

// Pausing the race (time scale 0) silences the car and the race sounds; a button still clicks.
TEST_F(MixerAudioTest, PauseSilencesTheRaceAndKeepsTheUi) {
    audio->SetEngineTone({80.0f, 100.0f, false, true});
    audio->PlaySound(SoundId::Coin);
    Frame();
    EXPECT_GT(Measure(Mix(*mixer, 0.2)).rms, 0.01f);
    engine::Time::SetTimeScale(0.0f);
    Frame();
    Mix(*mixer, 0.03);  // the bus fades out
    EXPECT_EQ(Measure(Mix(*mixer, 0.5)).peak, 0.0f);
    audio->PlaySound(SoundId::UiClick);
    EXPECT_GT(Measure(Mix(*mixer, 0.05)).peak, 0.1f);
    engine::Time::SetTimeScale(1.0f);
    Frame();
    EXPECT_GT(Measure(Mix(*mixer, 0.2)).rms, 0.01f);  // the engine tone is back
}

TEST_F(MixerAudioTest, EngineToneFollowsSpeedNitroAndDrift) {
    using Mix_ = game::MixerGameAudio::ToneMix;
    const Mix_ idle = game::MixerGameAudio::MixFor({0.0f, 120.0f, false, false});
    const Mix_ half = game::MixerGameAudio::MixFor({60.0f, 120.0f, false, false});
    const Mix_ top = game::MixerGameAudio::MixFor({120.0f, 120.0f, false, false});
    const Mix_ nitro = game::MixerGameAudio::MixFor({120.0f, 120.0f, true, false});
    const Mix_ drift = game::MixerGameAudio::MixFor({60.0f, 120.0f, false, true});
    EXPECT_LT(idle.enginePitch, half.enginePitch);
    EXPECT_LT(half.enginePitch, top.enginePitch);
    EXPECT_LT(idle.engineGain, top.engineGain);
    EXPECT_LT(top.enginePitch, nitro.enginePitch);
    EXPECT_LT(top.engineGain, nitro.engineGain);
    EXPECT_EQ(top.nitroGain, 0.0f);
    EXPECT_GT(nitro.nitroGain, 0.0f);
    EXPECT_EQ(half.hissGain, 0.0f);
    EXPECT_GT(drift.hissGain, 0.0f);
    // Readings that are no speed at all sound like standing still.
    for (game::EngineTone bad : {game::EngineTone{std::nanf(""), 120.0f}, game::EngineTone{-30.0f, 120.0f},
                                 game::EngineTone{0.0f, 0.0f}, game::EngineTone{0.0f, std::nanf("")}}) {
        const Mix_ m = game::MixerGameAudio::MixFor(bad);
        EXPECT_FLOAT_EQ(m.enginePitch, idle.enginePitch);
        EXPECT_FLOAT_EQ(m.engineGain, idle.engineGain);
    }
    // Heard: louder at top speed, and gone after StopEngineTone.
    audio->SetEngineTone({0.0f, 120.0f});
    Mix(*mixer, 0.5);
    const float idleRms = Measure(Mix(*mixer, 0.5)).rms;
    audio->SetEngineTone({120.0f, 120.0f});
    Mix(*mixer, 0.3);
    EXPECT_GT(Measure(Mix(*mixer, 0.5)).rms, 1.5f * idleRms);
    audio->StopEngineTone();
    Mix(*mixer, 0.4);
    EXPECT_EQ(mixer->activeVoices(), 0);
}

// The results screen ducks the music to 30 %; the house ad mutes everything.
TEST_F(MixerAudioTest, DuckingLowersTheMusicAndMuteSilences) {
    auto plain = std::make_shared<engine::audio::Mixer>();
    game::MixerGameAudio reference(plain, testing_support::TestBank());
    reference.PlayMusic(MusicId::Race);
    audio->PlayMusic(MusicId::Race);
    audio->SetDucked(true);
    Mix(*plain, 0.5);
    Mix(*mixer, 0.5);
    const float ratio = Measure(Mix(*mixer, 1.0)).rms / Measure(Mix(*plain, 1.0)).rms;
    EXPECT_NEAR(ratio, game::MixerGameAudio::DUCKED_MUSIC, 0.02f);
    audio->SetDucked(false);
    audio->SetMuted(true);
    Mix(*mixer, 0.05);
    EXPECT_EQ(Measure(Mix(*mixer, 0.5)).peak, 0.0f);
    audio->SetMuted(false);
    EXPECT_GT(Measure(Mix(*mixer, 0.5)).rms, 0.01f);
}

TEST_F(MixerAudioTest, MusicCrossFadesAndTheSameTrackKeepsPlaying) {
    audio->PlayMusic(MusicId::Garage);
    Mix(*mixer, 0.3);
    audio->PlayMusic(MusicId::Garage);
    EXPECT_EQ(mixer->activeVoices(), 1);
    audio->PlayMusic(MusicId::Race);
    EXPECT_EQ(mixer->activeVoices(), 2);  // the garage track fading out under the race track
    Mix(*mixer, 1.0);
    EXPECT_EQ(mixer->activeVoices(), 1);
    EXPECT_EQ(audio->music(), MusicId::Race);
    audio->PlayMusic(MusicId::None);
    Mix(*mixer, 1.0);
    EXPECT_EQ(mixer->activeVoices(), 0);
}

}  // namespace
