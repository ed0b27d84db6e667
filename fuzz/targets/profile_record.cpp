// The saved profile record as the local preference store holds it under "user_saved_data": written
// by an older or newer build, edited by a player, or damaged.
//
// What must hold:
//  - reading never throws (LoadObjectOrCreateDefault answers every text with a record);
//  - an empty text gives the new-record defaults with nothing logged; a text that is not a JSON
//    object gives the defaults and exactly one exception entry; no error entries either way;
//  - every record read keeps to the record's ranges (no negative money, a track from 1, known
//    upgrade types, a finite sensitivity), field by field;
//  - the record round-trips: written and read back it is equal in every field;
//  - applied to the live profile, the profile's invariants hold, and its snapshot round-trips.

#include <nlohmann/json.hpp>

#include "engine/platform/MemoryPrefsStore.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProfileChecks.h"
#include "game/profile/TryCatchPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::LogTap tap;
    fuzz::SharedDesign();
    tap.Clear();
    const std::string_view text = fuzz::AsText(data, size);
    auto& store = fuzz::SharedPrefs();
    store.SetString(game::UserDataSaveHolder::PREFS_KEY, text);

    game::UserDataSaveHolder record;
    try {
        record = game::TryCatchPrefs::LoadObjectOrCreateDefault<game::UserDataSaveHolder>(
            game::UserDataSaveHolder::PREFS_KEY);
    } catch (...) {
        fuzz::Fail(__FILE__, __LINE__, "reading the profile threw");
    }
    store.DeleteKey(game::UserDataSaveHolder::PREFS_KEY);

    const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    const bool isObject = !j.is_discarded() && j.is_object();
    if (!isObject) {
        FUZZ_CHECK(record == game::UserDataSaveHolder{},
                   "a text that is no record did not give the defaults");
        FUZZ_CHECK(tap.Count(engine::LogType::Exception) == (text.empty() ? 0u : 1u),
                   "a text that is no record did not log exactly one exception entry");
    } else {
        FUZZ_CHECK(tap.Count(engine::LogType::Exception) == 0, "a JSON object logged an exception entry");
    }
    const auto errors = tap.Unexpected(engine::LogType::Error, {});
    FUZZ_CHECK(errors.empty(), "reading the profile logged an error: " + errors.front());

    fuzz::CheckReadRecord(record, "local profile");
    fuzz::CheckRecordRoundTrip(record, "local profile");
    fuzz::CheckApplied(record, "local profile");
    return 0;
}
