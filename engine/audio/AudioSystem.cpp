/*
 * Registers the audio system with the engine and turns the time scale into a race bus pause at the
 * end of a frame.
 */
#include "engine/audio/AudioSystem.h"

namespace engine::audio {

AudioSystem& AudioSystem::Install(Engine& engine, std::shared_ptr<Mixer> mixer) {
    Services& s = engine.services();
    // The old system leaves the frame before the services entry that holds it is replaced.
    if (AudioSystem* old = s.Get<AudioSystem>()) engine.RemoveSystem(old);
    auto system = std::make_unique<AudioSystem>(std::move(mixer));
    AudioSystem& ref = *system;
    engine.AddSystem(system.get());
    s.Set<AudioSystem>(std::move(system));
    return ref;
}

void AudioSystem::OnEndOfFrame() {
    if (Engine* e = Engine::Current()) m_mixer->SetBusPaused(Bus::Race, e->time().timeScale <= 0.0f);
}

}  // namespace engine::audio
