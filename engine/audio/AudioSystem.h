#pragma once
// AudioSystem: ties a Mixer to the engine's frame. At the end of every frame the race bus follows
// the time scale: a time scale of 0 (the race paused) pauses the race bus, so the car and the
// pickups fall silent while the UI and the music play on; any other time scale resumes it.

#include <memory>

#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"

namespace engine::audio {

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(std::shared_ptr<Mixer> mixer) : m_mixer(std::move(mixer)) {}
    // Creates the system for `mixer`, keeps it in the engine's services and adds it to the frame
    // (replacing an earlier one).
    static AudioSystem& Install(Engine& engine, std::shared_ptr<Mixer> mixer);

    void OnEndOfFrame() override;
    Mixer& mixer() { return *m_mixer; }

private:
    std::shared_ptr<Mixer> m_mixer;
};

}  // namespace engine::audio
