#pragma once
// Shared pieces of the game audio tests: one sound bank for the whole test program (making it takes
// seconds under the sanitizers), and level measurements of mixed stereo output.

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "game/audio/SoundBank.h"

namespace testing_support {

inline std::shared_ptr<const game::SoundBank> TestBank() {
    static const auto bank = game::SoundBank::Build(engine::audio::Mixer::DEFAULT_RATE);
    return bank;
}

struct Levels {
    float peak = 0.0f;
    float rms = 0.0f;
    bool finite = true;
};

inline Levels Measure(const std::vector<float>& s) {
    Levels l;
    double sum = 0.0;
    for (float x : s) {
        if (!std::isfinite(x)) l.finite = false;
        l.peak = std::max(l.peak, std::fabs(x));
        sum += double(x) * x;
    }
    l.rms = s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
    return l;
}

inline std::vector<float> Mix(engine::audio::Mixer& m, double seconds) {
    std::vector<float> out(std::size_t(seconds * m.outputRate()) * 2);
    m.Mix(out.data(), int(out.size() / 2));
    return out;
}

}  // namespace testing_support
