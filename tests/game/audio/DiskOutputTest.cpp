// A second of the busiest race mix through the real audio device path: SDL's "disk" driver writes
// what the device thread pulled from the mixer, and that output must be neither silent nor clipped.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/DesktopServices.h"
#include "game/audio/MixerGameAudio.h"
#include "tests/game/audio/AudioTestSupport.h"

namespace {

using game::SoundId;

std::vector<float> ReadFloats(const std::filesystem::path& file, std::size_t count) {
    std::vector<float> out(count);
    std::ifstream f(file, std::ios::binary);
    f.read(reinterpret_cast<char*>(out.data()), std::streamsize(count * sizeof(float)));
    out.resize(std::size_t(f.gcount()) / sizeof(float));
    return out;
}

TEST(DiskOutput, ASecondOfTheRaceMixIsNeitherSilentNorClipped) {
    const auto bank = testing_support::TestBank();
    bank->musicClip(game::MusicId::Race);  // made before the device runs, or its first second is silent
    const auto file =
        std::filesystem::temp_directory_path() / ("zracer-audio-" + std::to_string(::getpid()) + ".raw");
    std::filesystem::remove(file);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    int rate = 0;
    std::vector<float> out;
    {
        engine::DesktopAudio platform;
        // Everything plays before the device starts pulling, so the mix is there from its first
        // callback, however late this thread runs on a busy machine.
        game::MixerGameAudio audio(platform.mixer(), bank);
        audio.PlayMusic(game::MusicId::Race);
        audio.SetEngineTone({140.0f, 120.0f, true, true});
        for (SoundId id : {SoundId::Coin, SoundId::BotCrash, SoundId::ZombieHit, SoundId::NitroPickup,
                           SoundId::Finish, SoundId::UiClick})
            audio.PlaySound(id);
        if (!platform.OpenDevice()) GTEST_SKIP() << "SDL has no disk audio driver here";
        rate = platform.mixer()->outputRate();
        // The driver writes in real time; wait until a second and a half is on disk. SDL may write
        // a buffer of silence before the device is unpaused: the second checked starts after it.
        const std::size_t want = std::size_t(rate) * 3;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline &&
               (!std::filesystem::exists(file) || std::filesystem::file_size(file) < want * sizeof(float)))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        out = ReadFloats(file, want);
        const auto first = std::find_if(out.begin(), out.end(), [](float x) { return x != 0.0f; });
        const std::size_t lead = std::size_t(first - out.begin()) & ~std::size_t(1);
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(lead));
        out.resize(std::min(out.size(), std::size_t(rate) * 2));
    }  // the device closes here
    std::filesystem::remove(file);
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");

    ASSERT_EQ(out.size(), std::size_t(rate) * 2) << "less than a second was written";
    const auto levels = testing_support::Measure(out);
    EXPECT_TRUE(levels.finite);
    EXPECT_GT(levels.rms, 0.05f);  // about -26 dBFS or louder
    EXPECT_LE(levels.peak, engine::audio::Mixer::LIMIT + 1e-6f);
    // No stretch of silence (a starved device, a stalled lock) longer than 10 ms.
    int quietRun = 0, longestQuiet = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        quietRun = std::fabs(out[i]) < 1e-6f ? quietRun + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietRun);
    }
    EXPECT_LT(longestQuiet, rate / 100);
}

}  // namespace
