/*
 * These tests write small RGBA pictures to the temporary folder, read them back and check that
 * failures come back as false. Pixels are passed as tightly packed rows of four bytes per pixel,
 * top row first.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/platform/Png.h"

namespace engine {
namespace {

// The process id keeps test processes running at the same time from using each other's files.
std::filesystem::path TempPng(const char* name) {
    return std::filesystem::temp_directory_path() /
           ("zracer-png-" + std::to_string(::getpid()) + "-" + name + ".png");
}

TEST(Png, PixelsRoundTripRowsTopFirst) {
    // 3 x 2: a red, green, blue top row over a half-transparent grey, black and white one.
    const std::vector<std::uint8_t> px = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                          128, 128, 128, 128, 0, 0,   0, 255, 255, 255, 255, 255};
    // The picture takes 3 * 2 * 4 = 24 bytes. The grey pixel's alpha of 128 must return with its
    // colour unchanged.
    const auto file = TempPng("roundtrip");
    ASSERT_TRUE(WritePng(file, px.data(), 3, 2));
    std::vector<std::uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(file, back, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, px);
    std::filesystem::remove(file);
}

TEST(Png, FailuresAreReportedNotWrittenAsSuccess) {
    const std::uint8_t px[4] = {1, 2, 3, 255};
    EXPECT_FALSE(WritePng(TempPng("empty"), nullptr, 1, 1));
    EXPECT_FALSE(WritePng(TempPng("zero"), px, 0, 1));
    EXPECT_FALSE(WritePng(std::filesystem::temp_directory_path(), px, 1, 1));  // a folder
    // Opening this device succeeds and writing to it fails for lack of space, so the error appears
    // late, when data is written out. Systems without it skip the check.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(WritePng("/dev/full", px, 1, 1));  // the disk is full
    }

    std::vector<std::uint8_t> out;
    int w = 0, h = 0;
    EXPECT_FALSE(ReadPng(TempPng("missing"), out, w, h));
    const auto notPng = TempPng("text");
    {
        std::FILE* f = std::fopen(notPng.string().c_str(), "wb");
        std::fputs("not a picture", f);
        std::fclose(f);
    }
    EXPECT_FALSE(ReadPng(notPng, out, w, h));
    std::filesystem::remove(notPng);
}

}  // namespace
}  // namespace engine
