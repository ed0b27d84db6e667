#include "game/audio/GameAudio.h"

#include "engine/core/Engine.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/MixerGameAudio.h"
#include "game/audio/RecordingGameAudio.h"

namespace game {

namespace {

// Plays nothing: the audio of an engine where none was installed.
class SilentGameAudio final : public IGameAudio {
public:
    void PlaySound(SoundId) override {}
    void SetEngineTone(const EngineTone&) override {}
    void StopEngineTone() override {}
    void PlayMusic(MusicId) override {}
    MusicId music() const override { return MusicId::None; }
    void SetMuted(bool) override {}
    void SetDucked(bool) override {}
};

// What the game's audio does on its own: a click for every button, and each scene's music.
class GameAudioHooks {
public:
    explicit GameAudioHooks(engine::Engine& engine) : m_engine(engine) {
        engine.scenes().sceneLoaded.Add(this, [](engine::Scene& scene) { OnSceneLoaded(scene); });
        m_ui = &engine::ui::UiSystem::Install(engine);
        m_ui->buttonClicked.Add(this, [](engine::ui::Button&) { GameAudio().PlaySound(SoundId::UiClick); });
    }
    // Called before a replacement is installed. (At teardown the events go with the engine.)
    void Detach() {
        m_engine.scenes().sceneLoaded.Remove(this);
        if (engine::ui::UiSystem::Current() == m_ui) m_ui->buttonClicked.Remove(this);
    }

private:
    static void OnSceneLoaded(engine::Scene& scene) {
        IGameAudio& audio = GameAudio();
        // "Main" is the garage until the race controller starts the race music. Passing through
        // "Empty" (a reload) keeps what plays.
        if (scene.name() == "Main" || scene.name() == "CarShop") {
            audio.StopEngineTone();
            audio.SetDucked(false);
            audio.PlayMusic(MusicId::Garage);
        }
    }

    engine::Engine& m_engine;
    engine::ui::UiSystem* m_ui = nullptr;
};

}  // namespace

IGameAudio& GameAudio() {
    static SilentGameAudio silent;
    engine::Engine* e = engine::Engine::Current();
    IGameAudio* audio = e ? e->services().Get<IGameAudio>() : nullptr;
    return audio ? *audio : silent;
}

IGameAudio& InstallGameAudio(engine::Engine& engine, std::unique_ptr<IGameAudio> audio) {
    engine::Services& s = engine.services();
    if (auto* old = s.Get<GameAudioHooks>()) old->Detach();
    IGameAudio& ref = *audio;
    s.Set<IGameAudio>(std::move(audio));
    s.Set<GameAudioHooks>(std::make_unique<GameAudioHooks>(engine));
    return ref;
}

std::unique_ptr<IGameAudio> MakeGameAudio(engine::Engine& engine) {
    if (auto* platform = engine.services().Get<engine::IAudio>())
        if (auto mixer = platform->mixer()) return std::make_unique<MixerGameAudio>(std::move(mixer));
    return std::make_unique<RecordingGameAudio>();
}

}  // namespace game
