#pragma once
// PNG files through libpng: screenshots and test images.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// Writes 8-bit RGBA pixels (rows top first) as a PNG; false (logged) on failure.
bool WritePng(const std::filesystem::path& file, const std::uint8_t* rgba, int width, int height);

// Reads a PNG as 8-bit RGBA (rows top first); false (logged) when it is missing or not a PNG.
bool ReadPng(const std::filesystem::path& file, std::vector<std::uint8_t>& rgba, int& width, int& height);

}  // namespace engine
