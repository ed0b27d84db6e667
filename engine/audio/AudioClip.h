#pragma once
// AudioClip: a mono sound held in memory as float samples in -1..1, made in code at start-up (the
// game ships no sample files). Clips are immutable once built and shared between voices.

#include <memory>
#include <vector>

namespace engine::audio {

struct AudioClip {
    int sampleRate = 48000;      // samples per second
    std::vector<float> samples;  // mono, -1..1
    // A looping clip repeats seamlessly from its last sample to its first.
    bool loopable = false;

    double duration() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
    // The largest absolute sample value.
    float Peak() const;
    // Root mean square over the whole clip.
    float Rms() const;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio
