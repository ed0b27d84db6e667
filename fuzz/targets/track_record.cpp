// The stored track record under "currentTrackGeneratedData" (the layout of the current track, kept
// so that a retry replays it), as an older build, a player's edit or a damaged store leaves it:
// read by the race controller's real set-up (InitRide) on the shipped design and content.
//
// What must hold:
//  - reading never throws; a record that reads round-trips (written again, it writes the same text);
//  - the race set-up finishes, whatever the record, and without crashing or undefined behaviour;
//  - the track the race then runs on is one streaming can run: a finite length in 0..9000 m,
//    placements in increasing z that end with the finish below the world-shift distance, a
//    template for every pattern id, and a bot count in 0..64; a stored record that breaks any of
//    this is refused with a logged error and a track is taken from the design data or generated.

#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/FakeServices.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProfileChecks.h"
#include "game/content/Content.h"
#include "game/data/DB.h"
#include "game/profile/TryCatchPrefs.h"
#include "game/race/GameController.h"

namespace {

// The profile the race reads: the track number the stored record names, nothing saved.
class FuzzProfile : public game::RaceProfile {
public:
    int track = 1;
    int zombies = 0;
    int currentTrack() const override { return track; }
    void SetCurrentTrack(int t) override { track = t; }
    int zombiesCounter() const override { return zombies; }
    void SetZombiesCounter(int v) override { zombies = std::max(v, 0); }
    void SaveUserDataLocalAndOnCloud() override {}
    int LastSelectedCarId() const override { return 1; }
    bool IsCarUnlocked(int id) const override { return id == 1; }
    std::optional<game::Rgba> GetLastSelectedCorColorForCar(int) const override { return std::nullopt; }
    void ReportTrackScore(int) override {}
};

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Engine& e = fuzz::SharedEngine();
    e.services().Set<engine::IScreen>(std::make_unique<engine::FakeScreen>(540, 960));
    game::RegisterGameContent();
    fuzz::SharedDesign();
}

// Destroys every root object and lets the frame end release them.
void ClearWorld() {
    engine::Engine& e = fuzz::SharedEngine();
    std::vector<engine::SceneObject*> roots;
    for (const auto& o : e.objects())
        if (!o->transform()->parent()) roots.push_back(o.get());
    for (auto* o : roots) e.Destroy(o);
    fuzz::Frame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LogTap tap;
    Setup();
    tap.Clear();
    const char* key = game::GameController::CURRENT_TRACK_GENERATED_DATA_KEY;
    auto& store = fuzz::SharedPrefs();
    store.SetString(key, fuzz::AsText(data, size));

    std::optional<game::GeneratedTrackData> stored;
    try {
        stored = game::TryCatchPrefs::LoadObject<game::GeneratedTrackData>(key);
    } catch (...) {
        fuzz::Fail(__FILE__, __LINE__, "reading the stored track threw");
    }
    if (stored) {
        const std::string written = engine::json::ToJsonText(*stored);
        game::GeneratedTrackData again;
        FUZZ_CHECK(!engine::json::FromJsonText(written, again), "the written track does not read back");
        FUZZ_CHECK(engine::json::ToJsonText(again) == written, "the track does not round-trip");
    }

    FuzzProfile profile;
    // The record is only considered for the track number it names.
    profile.track = stored && stored->trackNum >= 1 ? stored->trackNum : 1;
    engine::Engine& e = fuzz::SharedEngine();
    game::GameController* gc = nullptr;
    {
        engine::Engine::ConstructionScope scope(e);
        engine::SceneObject* o = e.CreateObject("GameController");
        auto* spawn = e.CreateObject("SpawnCarRoadMarker", o->transform())->transform();
        auto* road = e.CreateObject("SpawnFirstRoadMarker", o->transform())->transform();
        road->SetPosition({0.0f, 0.0f, -60.0f});
        gc = o->AddComponent<game::GameController>();
        gc->spawnCarRoadMarker = spawn;
        gc->spawnFirstRoadMarker = road;
        gc->finalObstaclePatternPref = engine::Resources::Load("Obstacles/Patterns/PatternFinal");
        gc->profile = &profile;
    }
    int frames = 0;
    while (!gc->RideInitComplete() && frames < 3000) {
        fuzz::Frame();
        ++frames;
    }
    FUZZ_CHECK(gc->RideInitComplete(), "the race set-up did not finish in 3000 frames");

    const game::GeneratedTrackData& t = gc->currentTrackGenerationData();
    FUZZ_CHECK(std::isfinite(t.trackLength) && t.trackLength > 0.0f && t.trackLength <= 9000.0f,
               "the race runs on a track of length " + std::to_string(t.trackLength));
    FUZZ_CHECK(!t.generatedTrack.empty(), "the race runs on a track without placements");
    FUZZ_CHECK(t.botsCount >= 0 && t.botsCount <= 64,
               "the race runs with " + std::to_string(t.botsCount) + " bots");
    float lastEnd = -1e30f;
    for (const auto& p : t.generatedTrack) {
        FUZZ_CHECK(std::isfinite(p.startPositionZ) && std::isfinite(p.endPositionZ) &&
                       p.startPositionZ <= p.endPositionZ && p.startPositionZ >= lastEnd - 0.01f,
                   "a placement overlaps or runs backwards");
        lastEnd = p.endPositionZ;
        FUZZ_CHECK(gc->patternsPrefToUseByIds.count(p.patternId) == 1,
                   "pattern " + std::to_string(p.patternId) + " has no template loaded");
    }
    FUZZ_CHECK(lastEnd < game::GameController::DISTANCE_TO_REPLACE_TO_BACK,
               "the track ends beyond the world shift");
    FUZZ_CHECK(t.generatedTrack.back().patternId == game::PatternTypesHolder::FINAL_PATTERN_ID,
               "the track does not end with the finish");
    if (stored && engine::json::ToJsonText(*stored) != engine::json::ToJsonText(t))
        FUZZ_CHECK(tap.Count(engine::LogType::Error) > 0 || stored->trackNum != profile.track,
                   "a stored record was set aside without a logged error");

    ClearWorld();
    store.DeleteKey(key);
    return 0;
}
