/*
 * Writes a float WAV file front to back. Sizes are computed before the first byte, so the header
 * needs no patching afterwards, and numbers go through Put16() and Put32().
 */
#include "engine/audio/WavFile.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

namespace engine::audio {

namespace {

// Shifting out the low byte first gives WAV's little-endian order on any host.
void Put32(std::ofstream& f, std::uint32_t v) {
    const unsigned char b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                std::uint8_t(v >> 24)};
    f.write(reinterpret_cast<const char*>(b), 4);
}
void Put16(std::ofstream& f, std::uint16_t v) {
    const unsigned char b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    f.write(reinterpret_cast<const char*>(b), 2);
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& stereo, int sampleRate) {
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) {
        log::Errorf("WriteWav: cannot write {}", file.string());
        return false;
    }
    const auto dataBytes = std::uint32_t(stereo.size() * sizeof(float));
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 26 for fmt, 12 for fact, 8 for
    // the data header, then the samples.
    Put32(f, 4 + 26 + 12 + 8 + dataBytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 18);
    Put16(f, 3);  // IEEE float
    Put16(f, 2);
    Put32(f, std::uint32_t(sampleRate));
    // Bytes per second: 48000 Hz gives 384000.
    Put32(f, std::uint32_t(sampleRate) * 2 * sizeof(float));
    Put16(f, 2 * sizeof(float));
    Put16(f, 32);
    Put16(f, 0);  // no extension
    // Non-PCM formats carry the frame count in a fact chunk.
    f.write("fact", 4);
    Put32(f, 4);
    Put32(f, std::uint32_t(stereo.size() / 2));
    f.write("data", 4);
    Put32(f, dataBytes);
    for (float s : stereo) {
        std::uint32_t bits;
        // Copies the float's bit pattern; a cast would convert its value instead.
        std::memcpy(&bits, &s, 4);
        Put32(f, bits);
    }
    if (!f) {
        log::Errorf("WriteWav: writing {} failed", file.string());
        return false;
    }
    return true;
}

}  // namespace engine::audio
