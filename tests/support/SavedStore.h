#pragma once
// A player's store file for the disk-fault tests: a good profile, a setting and enough filler rows
// to span many pages, and the damage that breaks one of those pages while the profile's page stays
// readable (what a torn write or a bad sector leaves behind).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/SqlitePrefsStore.h"

namespace testing_support {

// The player's progress: what every case must keep.
inline constexpr const char* GOOD_PROFILE =
    R"({"softMoney":4321,"hardMoney":77,"currentTrack":6,"unlockedCars":[1,2],"LastSelectedCarId":2,)"
    R"("totalZombiesCounter":900})";

// Rows of filler so that the store spans many pages; "zz" keys sort after the profile's.
inline constexpr int STORE_FILLERS = 300;
inline std::string FillerKey(int i) {
    return "zz_filler_" + std::to_string(i);
}
inline std::string FillerValue(int i) {
    return "F" + std::to_string(i) + std::string(300, 'f');
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store file holding the good profile, a setting and the fillers, closed cleanly.
inline void WriteGoodStore(const std::filesystem::path& file) {
    engine::SqlitePrefsStore s(file);
    s.SetString("user_saved_data", GOOD_PROFILE);
    s.SetFloat("soundVolume", 0.25f);
    for (int i = 0; i < STORE_FILLERS; ++i) s.SetString(FillerKey(i), FillerValue(i));
}

// Overwrites the 4 KiB page that holds the last filler with garbage; the store's check finds it,
// and the profile, on another page, can still be read. Fails the test when the layout is not so.
inline void DamageTheLastFillersPage(const std::filesystem::path& file) {
    const std::string bytes = ReadFile(file);
    const std::size_t filler =
        bytes.find(FillerKey(STORE_FILLERS - 1) + FillerValue(STORE_FILLERS - 1).substr(0, 8));
    const std::size_t profile = bytes.find("\"softMoney\":4321");
    ASSERT_NE(filler, std::string::npos);
    ASSERT_NE(profile, std::string::npos);
    ASSERT_NE(filler / 4096, profile / 4096);
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(filler / 4096 * 4096));
    const std::string garbage(4096, '\xA5');
    out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace testing_support
