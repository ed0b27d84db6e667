// The mixer's cost with the busiest race mix: the race music, the engine tone (engine, nitro roar,
// tyre hiss) and 16 one-shots at once (coins, hits, crashes, pickups; each ended one is started
// again), mixed in device-sized buffers of 1024 frames at 48 kHz. One iteration mixes one second of
// audio, so its time is the share of one core the mix takes ("core_share", seconds of processor
// time per second of audio: 6ms reads 0.6 %).
//
// Beside it, the floor: a plain loop that adds the same voices' samples into the same stereo
// buffer, one multiply-add per sample and channel, with no resampling, ramps, buses or limiter.

#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/Mixer.h"
#include "game/audio/MixerGameAudio.h"

namespace {

constexpr int RATE = 48000;
constexpr int BUFFER = 1024;
constexpr int ONE_SHOTS = 16;

const std::shared_ptr<const game::SoundBank>& Bank() {
    static const auto bank = game::SoundBank::Build(RATE, false);
    return bank;
}

const game::SoundId RACE_SOUNDS[] = {
    game::SoundId::Coin,         game::SoundId::ZombieHit,     game::SoundId::ObstacleKnock,
    game::SoundId::BotCrash,     game::SoundId::Trampoline,    game::SoundId::Turn360,
    game::SoundId::ShieldPickup, game::SoundId::MagnetPickup,  game::SoundId::NitroPickup,
    game::SoundId::Finish,       game::SoundId::Coin,          game::SoundId::Coin,
    game::SoundId::ZombieHit,    game::SoundId::ObstacleKnock, game::SoundId::Coin,
    game::SoundId::BotCrash,
};

void SetCoreShare(benchmark::State& state) {
    // Seconds of processor time per second of audio.
    state.counters["core_share"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixBusiestRace(benchmark::State& state) {
    auto mixer = std::make_shared<engine::audio::Mixer>(RATE);
    game::MixerGameAudio audio(mixer, Bank());
    audio.PlayMusic(game::MusicId::Race);
    const int loops = 4;  // music and the three car loops
    std::vector<float> out(2 * BUFFER);
    int next = 0;
    float speed = 100.0f;
    for (auto _ : state) {
        for (int done = 0; done < RATE; done += BUFFER) {
            // What the game does each frame: follow the car, and keep the one-shots coming.
            speed = speed > 139.0f ? 100.0f : speed + 0.5f;
            audio.SetEngineTone({speed, 120.0f, true, true});
            while (mixer->activeVoices() < loops + ONE_SHOTS)
                audio.PlaySound(RACE_SOUNDS[next++ % ONE_SHOTS]);
            mixer->Mix(out.data(), BUFFER);
            benchmark::DoNotOptimize(out.data());
        }
    }
    SetCoreShare(state);
}
BENCHMARK(BM_MixBusiestRace)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainLoopFloor(benchmark::State& state) {
    const auto& bank = *Bank();
    std::vector<const engine::audio::AudioClip*> clips = {bank.musicClip(game::MusicId::Race).get(),
                                                          bank.engineLoop.get(), bank.nitroLoop.get(),
                                                          bank.tyreHissLoop.get()};
    for (game::SoundId id : RACE_SOUNDS) clips.push_back(bank.sound(id).get());
    std::vector<std::size_t> pos(clips.size(), 0);
    std::vector<float> out(2 * BUFFER);
    for (auto _ : state) {
        for (int done = 0; done < RATE; done += BUFFER) {
            std::fill(out.begin(), out.end(), 0.0f);
            for (std::size_t v = 0; v < clips.size(); ++v) {
                const auto& s = clips[v]->samples;
                std::size_t p = pos[v];
                for (int i = 0; i < BUFFER; ++i) {
                    const float x = s[p] * 0.5f;
                    out[2 * i] += x;
                    out[2 * i + 1] += x;
                    if (++p == s.size()) p = 0;
                }
                pos[v] = p;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    SetCoreShare(state);
}
BENCHMARK(BM_PlainLoopFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
