#pragma once
// DB: the design database. Loads "DB/dictionaries" once at start-up, keeps the parsed root record
// and answers the queries that need more than a field lookup. Everyone reads the records through
// dataHolder(); nobody changes them after loading.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "game/data/DesignRecords.h"

namespace game {

class DB {
public:
    static constexpr const char* dictionaryLocation = "DB/dictionaries";

    DB() = default;

    // Reads the text resource at dictionaryLocation synchronously and hands it to
    // FinishLoadDictionaries. A missing resource is logged and leaves the database unloaded.
    void LoadDictionariesFromResources();
    // Parses `data` and, on success, publishes it and raises onLoadDictionaries. On failure logs
    // "Cant finish load dictionaries msg = ..." and keeps what was loaded before.
    void FinishLoadDictionaries(std::string_view data);

    // The parsed root record, or nullptr before a successful load.
    const JSONDataHolder* dataHolder() const { return m_dataHolder.get(); }
    bool initialized() const { return m_initialized; }

    // Raised after every successful parse; a failing handler is logged and does not undo the load.
    engine::Event<> onLoadDictionaries;

    // nullptr with the error "DB.dataHolder == null!" before loading.
    const CommonSettings* GetCommonSettings() const;
    // The settings of the first range holding trackNum; beyond the last range the last one; otherwise
    // the first range with the error "Cant find track for trackNum = N". nullptr when the range's
    // settingsId names no entry (or nothing is loaded, or there are no ranges: both logged).
    const TrackSettings* GetTrackSettings(int trackNum) const;
    // A copy of the cars in shop order (ascending guiNum; equal guiNum in no defined order).
    std::vector<CarMeta> GetGUISortedCars() const;
    // The shop-order comparison: a present car before an absent one, then ascending guiNum.
    static int CarGUISorter(const CarMeta* x, const CarMeta* y);
    // The first curve of that type, or nullptr.
    const CarUpgrade* GetCarUpgrade(UpgradeType type) const;

private:
    std::shared_ptr<const JSONDataHolder> m_dataHolder;
    bool m_initialized = false;
};

}  // namespace game
