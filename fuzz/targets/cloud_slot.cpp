// The cloud slot "UserSaveData" as another install, another build or a damaged sync leaves it: the
// raw bytes the game services hand back, through the real load (open, read, decode, parse, deliver).
//
// What must hold:
//  - the load never throws or crashes, and calls its callback exactly once;
//  - the bytes are decoded as UTF-8 with each bad sequence replaced: the text is valid UTF-8, equal
//    to the bytes when they were valid, and the replacements are counted;
//  - empty bytes or an empty text give no record; otherwise the slot gives a record exactly when
//    the local reader would give one for the same text, and the same record (the two copies of the
//    profile are read by one set of rules);
//  - a text that is no record logs one exception entry and gives no record;
//  - a record given keeps to the record's ranges, round-trips, becomes the saver's dataHolder, and
//    applied to the live profile keeps the profile's invariants.

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/FakeGameServices.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProfileChecks.h"
#include "game/profile/GPGSCloudSaver.h"
#include "game/profile/TryCatchPrefs.h"

namespace {

engine::FakeGameServices& Services() {
    static engine::FakeGameServices* services = [] {
        auto s = std::make_unique<engine::FakeGameServices>();
        auto* raw = s.get();
        engine::InstallGameServices(fuzz::SharedEngine(), std::move(s));
        return raw;
    }();
    return *services;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LogTap tap;
    fuzz::SharedDesign();
    auto& services = Services();
    tap.Clear();
    const engine::IGameServices::Bytes bytes(data, data + size);

    std::size_t replaced = 0;
    const std::string decoded = game::GPGSCloudSaver::DecodeUtf8(bytes, replaced);
    const std::string_view raw = fuzz::AsText(data, size);
    FUZZ_CHECK(fuzz::ValidUtf8(decoded), "the decoded text is not UTF-8");
    FUZZ_CHECK((replaced == 0) == fuzz::ValidUtf8(raw), "the replacements do not match the bad bytes");
    if (replaced == 0) FUZZ_CHECK(decoded == raw, "valid UTF-8 was changed");

    // What the local reader makes of the same text.
    auto& store = fuzz::SharedPrefs();
    store.SetString("fuzz_local_copy", decoded);
    const auto local = game::TryCatchPrefs::LoadObject<game::UserDataSaveHolder>("fuzz_local_copy");
    store.DeleteKey("fuzz_local_copy");
    tap.Clear();

    services.authenticated = true;
    services.slots[game::GPGSCloudSaver::m_saveName] = bytes;
    auto& saver = game::GPGSCloudSaver::Instance();
    saver.dataHolder = game::UserDataSaveHolder{};
    int calls = 0;
    std::optional<game::UserDataSaveHolder> got;
    saver.LoadUserSavedData([&](const game::UserDataSaveHolder* r) {
        ++calls;
        if (r) got = *r;
    });
    services.FinishPendingRequests();
    FUZZ_CHECK(calls == 1, "the load called back " + std::to_string(calls) + " times");

    const bool tooLarge = size > game::GPGSCloudSaver::MAX_CLOUD_SAVE_BYTES;
    if (size == 0 || tooLarge) {
        FUZZ_CHECK(!got, "an empty or oversized slot gave a record");
        return 0;
    }
    FUZZ_CHECK(got.has_value() == local.has_value(), "the cloud and the local reader disagree on the text");
    if (!got) {
        FUZZ_CHECK(tap.Count(engine::LogType::Exception) == 1,
                   "a text that is no record did not log one exception");
        return 0;
    }
    FUZZ_CHECK(*got == *local, "the cloud and the local reader read different records");
    FUZZ_CHECK(saver.dataHolder == *got, "the record read did not become the saver's dataHolder");
    fuzz::CheckReadRecord(*got, "cloud profile");
    fuzz::CheckRecordRoundTrip(*got, "cloud profile");
    fuzz::CheckApplied(*got, "cloud profile");
    return 0;
}
