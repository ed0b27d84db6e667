#pragma once
// WAV files of mixed output (32-bit float, stereo): for listening to the sounds the game makes and
// for checking their levels with outside tools.

#include <filesystem>
#include <vector>

namespace engine::audio {

// Writes interleaved stereo float samples; false (logged) when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& stereo, int sampleRate);

}  // namespace engine::audio
