// The desktop game services' file (gameservices.sqlite in the cloud folder) of any content: a file
// left by another install, cut short by a sync tool, damaged, or not a database at all.
//
// What must hold:
//  - every request (sign-in, open, read, commit, report, best score) answers, exactly once, and
//    nothing throws or crashes;
//  - a request on a file that cannot serve it answers with a failure status, never with success
//    and made-up data;
//  - once a commit has answered success, a new open and read of the slot gives exactly the bytes
//    committed, and a reported score that succeeded is kept as the best (or a better one).

#include <filesystem>

#include "engine/platform/DesktopGameServices.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::SavedGameRequestStatus;

struct Opened {
    int calls = 0;
    SavedGameRequestStatus status = SavedGameRequestStatus::InternalError;
    engine::SavedGameMetadata game;
};

Opened Open(engine::DesktopGameServices& s, engine::ConflictResolutionStrategy strategy) {
    Opened o;
    s.OpenWithAutomaticConflictResolution("UserSaveData", engine::DataSource::ReadCacheOrNetwork, strategy,
                                          [&](SavedGameRequestStatus st, const engine::SavedGameMetadata& g) {
                                              ++o.calls;
                                              o.status = st;
                                              o.game = g;
                                          });
    s.FinishPendingRequests();
    FUZZ_CHECK(o.calls == 1, "an open answered " + std::to_string(o.calls) + " times");
    return o;
}

std::optional<engine::IGameServices::Bytes> Read(engine::DesktopGameServices& s,
                                                 const engine::SavedGameMetadata& g) {
    int calls = 0;
    std::optional<engine::IGameServices::Bytes> out;
    s.ReadBinaryData(g, [&](SavedGameRequestStatus st, const engine::IGameServices::Bytes& b) {
        ++calls;
        if (st == SavedGameRequestStatus::Success) out = b;
    });
    s.FinishPendingRequests();
    FUZZ_CHECK(calls == 1, "a read answered " + std::to_string(calls) + " times");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LogTap tap;
    tap.Clear();
    const fs::path folder = fuzz::ScratchFolder() / "cloud";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    fuzz::WriteFile(folder / engine::DesktopGameServices::FILE_NAME, fuzz::AsText(data, size));

    try {
        engine::DesktopGameServices services({folder, false});
        services.Activate(engine::GameServicesConfig{});
        int signIns = 0;
        bool signedIn = false;
        services.Authenticate([&](bool ok) {
            ++signIns;
            signedIn = ok;
        });
        services.FinishPendingRequests();
        FUZZ_CHECK(signIns == 1, "sign-in answered " + std::to_string(signIns) + " times");
        FUZZ_CHECK(signedIn == services.IsAuthenticated(), "the sign-in answer and the state disagree");

        const Opened first = Open(services, engine::ConflictResolutionStrategy::UseLastKnownGood);
        if (!signedIn)
            FUZZ_CHECK(first.status != SavedGameRequestStatus::Success, "an open succeeded signed out");
        if (first.status == SavedGameRequestStatus::Success) (void)Read(services, first.game);

        const Opened forSave = Open(services, engine::ConflictResolutionStrategy::UseMostRecentlySaved);
        const engine::IGameServices::Bytes payload = {'{', '"', 's', '"', ':', '1', '}'};
        int commits = 0;
        bool committed = false;
        services.CommitUpdate(forSave.game, engine::SavedGameMetadataUpdate{}, payload,
                              [&](SavedGameRequestStatus st, const engine::SavedGameMetadata&) {
                                  ++commits;
                                  committed = st == SavedGameRequestStatus::Success;
                              });
        services.FinishPendingRequests();
        FUZZ_CHECK(commits == 1, "a commit answered " + std::to_string(commits) + " times");
        if (!signedIn || forSave.status != SavedGameRequestStatus::Success)
            FUZZ_CHECK(!committed, "a commit without an open game succeeded");
        if (committed) {
            const Opened again = Open(services, engine::ConflictResolutionStrategy::UseLastKnownGood);
            FUZZ_CHECK(again.status == SavedGameRequestStatus::Success,
                       "the slot just written does not open");
            const auto bytes = Read(services, again.game);
            FUZZ_CHECK(bytes && *bytes == payload, "the slot does not give back the committed bytes");
        }

        int reports = 0;
        bool reported = false;
        services.ReportScore(17, "tracks", [&](bool ok) {
            ++reports;
            reported = ok;
        });
        services.FinishPendingRequests();
        FUZZ_CHECK(reports == 1, "a score report answered " + std::to_string(reports) + " times");
        if (reported) {
            const auto best = services.BestScore("tracks");
            FUZZ_CHECK(best && *best >= 17, "a reported score was not kept");
        }
    } catch (const std::exception& e) {
        fuzz::Fail(__FILE__, __LINE__, std::string("the game services threw: ") + e.what());
    }
    return 0;
}
