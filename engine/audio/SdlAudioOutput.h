#pragma once
// SdlAudioOutput: the audio device, opened through SDL (float stereo, 48 kHz asked for, the
// device's own rate accepted), whose thread pulls the mix from a Mixer.
//
// Open() returns nullptr when there is no device (a server, CI, no sound server running): that
// is a logged note, and the game runs silent. SDL's "disk" driver (SDL_AUDIODRIVER=disk,
// SDL_DISKAUDIOFILE=FILE) writes the mix to a file as raw float samples instead.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/Mixer.h"

namespace engine::audio {

class SdlAudioOutput {
public:
    static std::unique_ptr<SdlAudioOutput> Open(std::shared_ptr<Mixer> mixer);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    int sampleRate() const { return m_rate; }
    int bufferFrames() const { return m_frames; }
    const std::string& driver() const { return m_driver; }

private:
    SdlAudioOutput() = default;
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    std::shared_ptr<Mixer> m_mixer;
    std::uint32_t m_device = 0;
    int m_rate = 0;
    int m_frames = 0;
    std::string m_driver;
};

}  // namespace engine::audio
