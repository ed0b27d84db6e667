/*
 * Turns the dictionary text into one parsed root record and answers queries on it. Loading runs
 * from the resource text through the parser to m_dataHolder, and the event comes last. The
 * pointers handed out point into that record, so they hold only until a later successful load
 * replaces it; GetGUISortedCars returns copies instead.
 */
#include "game/data/DB.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace game {

namespace log = engine::log;

void DB::LoadDictionariesFromResources() {
    log::Info("LoadDictionariesFromResources!!");
    auto text = engine::Resources::LoadText(dictionaryLocation);
    if (!text) {
        log::Error(std::string("Cant load dictionaries: ") + dictionaryLocation);
        return;
    }
    FinishLoadDictionaries(*text);
}

void DB::FinishLoadDictionaries(std::string_view data) {
    // Parsing fills a fresh record, so a text that fails halfway cannot damage the one in use.
    auto holder = std::make_shared<JSONDataHolder>();
    if (auto error = engine::json::FromJsonText(data, *holder)) {
        // No stack trace is known for a parse error, so the message ends with the reason.
        log::Error("Cant finish load dictionaries msg = " + *error);
        return;
    }
    m_initialized = true;
    m_dataHolder = std::move(holder);
    // Raised after both members are set, so that handlers can already query the new data.
    onLoadDictionaries.Invoke();
}

const CommonSettings* DB::GetCommonSettings() const {
    if (!m_dataHolder) {
        log::Error("DB.dataHolder == null!");
        return nullptr;
    }
    return &m_dataHolder->commonSettings;
}

const TrackSettings* DB::GetTrackSettings(int trackNum) const {
    if (!m_dataHolder) {
        log::Error("DB.dataHolder == null!");
        return nullptr;
    }
    const auto& tracks = m_dataHolder->tracks;
    if (tracks.empty()) {
        log::Error("Cant find track for trackNum = " + std::to_string(trackNum) + ": no track ranges");
        return nullptr;
    }
    const Tracks* chosen = nullptr;
    for (const auto& range : tracks) {
        if (range.minLvl <= trackNum && trackNum <= range.maxLvl) {
            chosen = &range;
            break;
        }
    }
    // back() is the last range listed, not the highest one. With 1..5 and 6..20, track 25 takes
    // the second range, while track 0 fits neither test and falls to the first.
    if (!chosen && trackNum >= tracks.back().maxLvl) chosen = &tracks.back();
    if (!chosen) {
        log::Error(engine::Format("Cant find track for trackNum = {0}", trackNum));
        chosen = &tracks.front();
    }
    for (const auto& settings : m_dataHolder->trackSettings) {
        if (settings.id == chosen->settingsId) return &settings;
    }
    return nullptr;
}

int DB::CarGUISorter(const CarMeta* x, const CarMeta* y) {
    if (!x && !y) return 0;
    if (!x) return 1;
    if (!y) return -1;
    return x->guiNum < y->guiNum ? -1 : (x->guiNum > y->guiNum ? 1 : 0);
}

std::vector<CarMeta> DB::GetGUISortedCars() const {
    if (!m_dataHolder) {
        log::Error("DB.dataHolder == null!");
        return {};
    }
    std::vector<CarMeta> cars = m_dataHolder->cars;
    // std::sort needs a strict order, which "< 0" gives: cars with equal guiNum compare false both
    // ways.
    std::sort(cars.begin(), cars.end(),
              [](const CarMeta& a, const CarMeta& b) { return CarGUISorter(&a, &b) < 0; });
    return cars;
}

const CarUpgrade* DB::GetCarUpgrade(UpgradeType type) const {
    if (!m_dataHolder) {
        log::Error("DB.dataHolder == null!");
        return nullptr;
    }
    for (const auto& upgrade : m_dataHolder->carUpgrades) {
        if (upgrade.type == type) return &upgrade;
    }
    return nullptr;
}

}  // namespace game
