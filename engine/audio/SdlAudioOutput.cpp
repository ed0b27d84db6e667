/*
 * Connects a Mixer to an SDL playback device. Open() starts SDL audio, opens the device, passes
 * its actual rate to the mixer and only then lets it run; from there SDL calls Callback(), which
 * fills each buffer through Mixer::Mix(). The destructor undoes this in reverse.
 */
#include "engine/audio/SdlAudioOutput.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine::audio {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::shared_ptr<Mixer> mixer) {
    if (!mixer) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Infof("Audio: no output device ({}); the game runs silent", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    out->m_mixer = std::move(mixer);
    SDL_AudioSpec want{};
    want.freq = Mixer::DEFAULT_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms at 48 kHz
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        log::Infof("Audio: no output device ({}); the game runs silent", SDL_GetError());
        // Balances the successful init above; the destructor will not do it, because m_device is
        // still 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->m_device = device;
    out->m_rate = have.freq;
    out->m_frames = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    out->m_driver = driver ? driver : "?";
    out->m_mixer->SetOutputRate(have.freq);
    // SDL opens devices paused, so no callback runs before the fields and the mixer's rate are
    // set.
    SDL_PauseAudioDevice(device, 0);
    log::Infof("Audio: {} output, {} Hz, {} frames per buffer", out->m_driver, have.freq, have.samples);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (m_device != 0) {
        // The device must close first, since its callback uses this object and m_mixer.
        SDL_CloseAudioDevice(m_device);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    out->m_mixer->Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

}  // namespace engine::audio
