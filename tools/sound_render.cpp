// sound_render: writes every sound of the game to a WAV file for listening and level checks.
//
//   sound_render OUTDIR
//
// Each one-shot is played through the game's audio (with its in-game loudness) into a mixer and
// written as OUTDIR/<Name>.wav (48 kHz float stereo). EngineSweep.wav drives the engine tone from
// standstill to top speed with a drift and a burst of nitro; GarageMusic.wav and RaceMusic.wav
// hold one loop and the start of the next (the seam is audible there); RaceMix.wav is the busiest
// race: music, engine, nitro, drift and a pickup or hit every tenth of a second. Prints the peak
// and RMS level of each file in dBFS.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/WavFile.h"
#include "game/audio/MixerGameAudio.h"

namespace {

constexpr int RATE = 48000;
constexpr int BLOCK = 480;  // 10 ms

struct Levels {
    float peak = 0.0f, rms = 0.0f;
};

Levels Measure(const std::vector<float>& s) {
    Levels l;
    double sum = 0.0;
    for (float x : s) {
        l.peak = std::max(l.peak, std::fabs(x));
        sum += double(x) * x;
    }
    l.rms = s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
    return l;
}

float Db(float v) {
    return v > 0.0f ? 20.0f * std::log10(v) : -200.0f;
}

// Mixes `seconds` of output, calling `each` before every 10 ms block with the time reached.
std::vector<float> Run(engine::audio::Mixer& mixer, double seconds, const std::function<void(double)>& each) {
    std::vector<float> out;
    const int blocks = int(seconds * RATE / BLOCK);
    out.resize(std::size_t(blocks) * BLOCK * 2);
    for (int b = 0; b < blocks; ++b) {
        if (each) each(double(b) * BLOCK / RATE);
        mixer.Mix(out.data() + std::size_t(b) * BLOCK * 2, BLOCK);
    }
    return out;
}

bool Write(const std::filesystem::path& dir, const std::string& name, const std::vector<float>& s) {
    const Levels l = Measure(s);
    std::printf("%-16s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", name.c_str(), double(s.size()) / 2 / RATE,
                double(Db(l.peak)), double(Db(l.rms)));
    return engine::audio::WriteWav(dir / (name + ".wav"), s, RATE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_render OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    auto bank = game::SoundBank::Build(RATE);
    bool ok = true;
    using game::SoundId;
    for (int i = 0; i < game::SOUND_COUNT; ++i) {
        auto mixer = std::make_shared<engine::audio::Mixer>(RATE);
        game::MixerGameAudio audio(mixer, bank);
        const auto id = SoundId(i);
        audio.PlaySound(id);
        const double length = bank->sound(id)->duration() + 0.05;
        ok &= Write(dir, std::string(game::SoundName(id)), Run(*mixer, length, {}));
    }
    {
        auto mixer = std::make_shared<engine::audio::Mixer>(RATE);
        game::MixerGameAudio audio(mixer, bank);
        ok &= Write(dir, "EngineSweep", Run(*mixer, 7.0, [&](double t) {
                        if (t > 6.0) return audio.StopEngineTone();
                        game::EngineTone tone;
                        tone.topSpeed = 120.0f;
                        tone.speed = float(std::min(t / 4.0, 1.0) * 120.0);
                        tone.drifting = t > 2.0 && t < 3.0;
                        tone.nitro = t > 4.5 && t < 5.5;
                        if (tone.nitro) tone.speed = 140.0f;
                        audio.SetEngineTone(tone);
                    }));
    }
    for (auto music : {game::MusicId::Garage, game::MusicId::Race}) {
        auto mixer = std::make_shared<engine::audio::Mixer>(RATE);
        game::MixerGameAudio audio(mixer, bank);
        audio.PlayMusic(music);
        const double length = bank->musicClip(music)->duration() + 3.0;
        ok &= Write(dir, std::string(game::MusicName(music)) + "Music", Run(*mixer, length, {}));
    }
    {
        auto mixer = std::make_shared<engine::audio::Mixer>(RATE);
        game::MixerGameAudio audio(mixer, bank);
        audio.PlayMusic(game::MusicId::Race);
        const SoundId hits[] = {SoundId::Coin,        SoundId::ZombieHit,  SoundId::Coin,
                                SoundId::BotCrash,    SoundId::Trampoline, SoundId::ObstacleKnock,
                                SoundId::NitroPickup, SoundId::Turn360,    SoundId::MagnetPickup};
        int k = 0;
        double next = 0.0;
        ok &= Write(dir, "RaceMix", Run(*mixer, 6.0, [&](double t) {
                        audio.SetEngineTone({130.0f, 120.0f, true, true});
                        if (t >= next) {
                            audio.PlaySound(hits[k++ % std::size(hits)]);
                            next += 0.1;
                        }
                    }));
    }
    return ok ? 0 : 1;
}
