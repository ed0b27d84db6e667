// The preference store on its SQLite file (under /tmp): one write with its flush, as the game does
// after every change, and reads. Writes are timed in wall-clock time, since they wait for fsync.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/platform/SqlitePrefsStore.h"

namespace {

// A store in a fresh folder under /tmp, removed afterwards.
struct TempStore {
    TempStore() {
        char pattern[] = "/tmp/zr-bench-prefs-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp/zr-bench-prefs";
        store = std::make_unique<engine::SqlitePrefsStore>(folder / "prefs.sqlite");
    }
    ~TempStore() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
    std::unique_ptr<engine::SqlitePrefsStore> store;
};

// About the size of a saved profile with a few cars, colours and upgrades.
std::string ProfileText() {
    std::string text = R"({"scores":0,"softMoney":12345,"hardMoney":67,"currentTrack":42,"unlockedCars":[)";
    for (int i = 0; i < 60; ++i) text += std::to_string(i) + ",";
    text += R"(0],"carsUnlockedColors":[)";
    for (int i = 0; i < 30; ++i)
        text += R"({"carId":)" + std::to_string(i) + R"(,"unlockedColors":[1,2,3]},)";
    return text + R"({"carId":0,"unlockedColors":[]}]})";
}

void BM_SetIntAndFlush(benchmark::State& state) {
    TempStore t;
    int value = 0;
    for (auto _ : state) {
        t.store->SetInt("selectedLanguage", ++value);  // a changed value: SQLite skips identical writes
        t.store->Flush();
    }
}
BENCHMARK(BM_SetIntAndFlush)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SetProfileAndFlush(benchmark::State& state) {
    TempStore t;
    std::string text = ProfileText();
    state.counters["bytes"] = static_cast<double>(text.size());
    int round = 0;
    for (auto _ : state) {
        // The last digit of softMoney changes, so every write really reaches the file.
        text[28] = static_cast<char>('0' + ++round % 10);
        t.store->SetString("user_saved_data", text);
        t.store->Flush();
    }
}
BENCHMARK(BM_SetProfileAndFlush)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GetInt(benchmark::State& state) {
    TempStore t;
    t.store->SetInt("selectedLanguage", 30);
    for (auto _ : state) benchmark::DoNotOptimize(t.store->GetInt("selectedLanguage"));
}
BENCHMARK(BM_GetInt)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GetProfileString(benchmark::State& state) {
    TempStore t;
    t.store->SetString("user_saved_data", ProfileText());
    for (auto _ : state) benchmark::DoNotOptimize(t.store->GetString("user_saved_data"));
}
BENCHMARK(BM_GetProfileString)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
