// race_census: plays races headless with the autopilot, as `zracer --headless --autopilot` does, and
// after each race counts the live scene objects by name. Prints the total per race and, at the end,
// every name whose count grew after the second race: what a long session piles up.
//
//   race_census [RACES] [--data-dir DIR]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DesktopGameServices.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/HouseAdService.h"
#include "engine/platform/SqlitePrefsStore.h"
#include "engine/platform/UserDataFolder.h"
#include "engine/render/RenderSystem.h"
#include "game/app/ExecutionOrder.h"
#include "game/audio/GameAudio.h"
#include "game/audio/RecordingGameAudio.h"
#include "game/content/Content.h"
#include "game/content/Layers.h"
#include "game/race/Autopilot.h"

namespace {

// Objects sharing a name add up under one key, and empty slots in the engine's list are skipped.
std::map<std::string, int> Census(const engine::Engine& e) {
    std::map<std::string, int> names;
    for (const auto& o : e.objects())
        if (o) ++names[o->name()];
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    int races = argc > 1 ? std::atoi(argv[1]) : 6;
    std::filesystem::path data = std::filesystem::temp_directory_path() / "zr_race_census";
    // The scan starts at 2 because argv[1] is the race count, and it stops one short of the end so
    // that the option has a value to take.
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--data-dir") data = argv[++i];
    // Whatever the folder held is deleted, a --data-dir folder included, so each run starts
    // without an earlier run's saves.
    std::filesystem::remove_all(data);
    engine::SetUserDataFolder(data);
    engine::log::SetConsoleEnabled(false);
    engine::EngineConfig config;
    auto clock = std::make_unique<engine::ManualClock>();
    // Taken before the move, since the loop below advances the clock after the engine has become
    // its owner.
    engine::ManualClock* manual = clock.get();
    config.clock = std::move(clock);
    config.seed = 1;
    engine::Engine engine(std::move(config));
    game::layers::InstallLayers();
    game::execution_order::Install(engine);
    engine::InstallDesktopServices(engine, {});
    engine::InstallHouseAds(engine, {});
    engine::InstallGameServices(engine, std::make_unique<engine::DesktopGameServices>(
                                            engine::DesktopGameServicesOptions{data / "cloud", true}));
    engine.services().Set<engine::IPrefsStore>(engine::SqlitePrefsStore::OpenDefault());
    game::InstallGameAudio(engine, std::make_unique<game::RecordingGameAudio>());
    engine::InputSystem::Install(engine, false);
    engine::RenderSystem::Install(engine);
    game::RegisterGameContent();
    engine.scenes().LoadScene("Start");
    engine::SceneObject* o = engine.CreateObject("Autopilot");
    // Keeps the autopilot, and the callback set on it, alive across scene changes.
    engine.DontDestroyOnLoad(o);
    auto* pilot = o->AddComponent<game::Autopilot>();
    pilot->races = races;
    std::map<int, std::map<std::string, int>> byRace;
    int done = 0;
    pilot->onRaceResult = [&](const game::AutopilotRaceResult& r) {
        done = r.race;
        byRace[r.race] = Census(engine);
        // This total counts empty slots as well, so it can exceed the sum of the census.
        std::printf("race %d: %zu objects\n", r.race, engine.objects().size());
        std::fflush(stdout);
    };
    // Allows 36000 frames, ten minutes of game time, per race plus one spare share: 6 races give
    // 252000 frames, or 70 minutes, before a stuck run ends.
    for (long f = 0; f < static_cast<long>(races + 1) * 36000 && !engine.quitRequested(); ++f) {
        manual->Advance(1.0 / 60.0);
        engine.RunFrame();
    }
    // Race 2 is the baseline, so a comparison needs at least a third finished race.
    if (done >= 3) {
        const auto& first = byRace[2];
        const auto& last = byRace[done];
        for (const auto& [name, count] : last) {
            const auto it = first.find(name);
            // A name missing after race 2 counts as 0, so four new objects print as 0 -> 4, while
            // equal or smaller counts print nothing.
            const int before = it == first.end() ? 0 : it->second;
            if (count > before) std::printf("grew: %-40s %d -> %d\n", name.c_str(), before, count);
        }
    }
    engine.RunApplicationQuit();
    return 0;
}
