/*
 * Turns the live profile into a saved record and moves that record to and from JSON. The
 * constructor copies the controller's state; WriteProfile and ReadProfile then handle the JSON
 * side, written once as templates and offered for both JSON types by the small overloads at the
 * end. Reading is tolerant in layers: a bad list element is dropped, a bad field keeps its
 * default, and only a value that is no object at all fails as a whole. FieldReader does this by
 * letting its converters throw and catching per element and per field.
 */
#include "game/profile/UserDataSaveHolder.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "game/profile/UserDataController.h"

namespace game {

namespace log = engine::log;

UserDataSaveHolder::UserDataSaveHolder(UserDataController* userDataController,
                                       std::chrono::system_clock::time_point quitTime) {
    (void)quitTime;
    // Checked before anything is copied, since every line below goes through the pointer.
    if (!userDataController) {
        log::Error("UserDataSaveHolder userDataController == null!");
        throw std::invalid_argument("UserDataSaveHolder userDataController == null!");
    }
    const UserDataController& c = *userDataController;
    scores = c.Scores();
    softMoney = c.softMoney();
    hardMoney = c.hardMoney();
    currentTrack = c.currentTrack();
    zombiesCounter = c.zombiesCounter();
    userSettings = c.userSettings.Clone();
    // Overrides the cloned value, which may not be finite. The call goes through the original
    // pointer and not through c, because it may also change the controller's live settings.
    userSettings.Sensetivity = userDataController->TakeGoodSensetivity();
    unlockedCars = c.unlockedCars;
    LastSelectedCarId = c.LastSelectedCarId;
    watchedAdForCars = c.watchedAdForCars();
    watchedAdForCarColors = c.watchedAdForCarColors();
    firstPlacePointsToUnlockCar = c.firstPlacePointsToUnlockCar();
    firstPlaceMissedCarIds = c.firstPlaceMissedCarIds;
    carUpgardeLvls = c.carUpgardeLvls;
    carsUnlockedColors = c.carsUnlockedColors;
    lastSelectedCarColors = c.lastSelectedCarColors;
    lastTrackRateUsWasShowed = c.lastTrackRateUsWasShowed;
    rateUsWasRated = c.rateUsWasRated;
    policyAccepted = c.policyAccepted;
    totalZombiesCounter = c.totalZombiesCounter;
}

namespace {

// What a field may hold beyond its type.
enum class Range { Any, NonNegative, Positive };

// Reads the fields of one JSON object, each on its own: a field that cannot be read keeps its
// default and is reported as one warning naming the record, the key and the reason.
template <class J>
class FieldReader {
public:
    // Keeps a reference to the JSON object, so a reader must not outlive it; the record's name is
    // only used in warnings.
    FieldReader(const J& object, std::string record) : m_object(object), m_record(std::move(record)) {}

    void Int(const char* key, int& out, Range range = Range::Any) {
        // ReadInt throws before the assignment takes place, so a rejected value leaves out
        // untouched. The other readers keep to the same order.
        Field(key, [&](const J& j) { out = ReadInt(j, range); });
    }
    void Bool(const char* key, bool& out) {
        Field(key, [&](const J& j) {
            // Strict on purpose of type: the numbers 0 and 1 or the text "true" are rejected, not
            // converted.
            if (!j.is_boolean()) throw std::invalid_argument("not true or false: " + Text(j));
            out = j.template get<bool>();
        });
    }
    // Any finite number that a float can hold.
    void Float(const char* key, float& out) {
        Field(key, [&](const J& j) {
            if (!j.is_number()) throw std::invalid_argument("not a number: " + Text(j));
            // Read as a double so that the size can be tested before narrowing; converting a
            // double beyond the float range is undefined. 1e39 is a valid double but exceeds the
            // largest float, about 3.4e38, and is refused.
            const double d = j.template get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
                throw std::invalid_argument("not a finite float: " + Text(j));
            out = static_cast<float>(d);
        });
    }
    // A list of integers; elements that are not fitting integers are dropped.
    void IntList(const char* key, std::vector<int>& out, Range range = Range::Any) {
        List<int>(key, out, [&](const J& e, int& v) { v = ReadInt(e, range); });
    }
    // A list of records, each read by `read(element, out)`; elements that fail are dropped.
    template <class T, class Read>
    void List(const char* key, std::vector<T>& out, const Read& read) {
        Field(key, [&](const J& j) {
            if (!j.is_array()) throw std::invalid_argument("not a list: " + Text(j));
            // Filled apart from out and moved in at the end. For an integer list, [1, "x", 3]
            // gives 1 and 3 with one warning saying that 1 of 3 entries was dropped. If every
            // element fails, the result is an empty list, not the default.
            std::vector<T> values;
            values.reserve(j.size());
            std::size_t dropped = 0;
            std::string firstReason;
            for (const auto& e : j) {
                try {
                    T v{};
                    read(e, v);
                    values.push_back(std::move(v));
                } catch (const std::exception& ex) {
                    // Only the first reason is kept, so a badly damaged list gives one warning
                    // instead of one per element.
                    if (dropped++ == 0) firstReason = ex.what();
                }
            }
            if (dropped > 0)
                log::Warningf("Saved profile: {} of {} entries of {}.{} cannot be read and are dropped ({})",
                              dropped, j.size(), m_record, key, firstReason);
            out = std::move(values);
        });
    }
    // A nested record read by `read(object, out)`.
    template <class T, class Read>
    void Record(const char* key, T& out, const Read& read) {
        Field(key, [&](const J& j) {
            if (!j.is_object()) throw std::invalid_argument("not a record: " + Text(j));
            // Starts as a copy of out, so keys absent from the nested object keep the values out
            // already had. If read throws, the copy is discarded and out stays whole.
            T value = out;
            read(j, value);
            out = std::move(value);
        });
    }

    static int ReadInt(const J& j, Range range) {
        if (!j.is_number_integer() && !j.is_number_unsigned()) {
            // 12.0 is an integer written by another writer; 12.5 or 1e30 is not.
            if (!j.is_number_float()) throw std::invalid_argument("not an integer: " + Text(j));
            const double d = j.template get<double>();
            // Written as a negated equality so that NaN, which equals nothing, is refused too.
            // Infinity equals its own truncation and is caught by the range tests, which must come
            // before the cast because casting a value that does not fit is undefined.
            if (!(d == std::trunc(d)) || d < std::numeric_limits<int>::min() ||
                d > std::numeric_limits<int>::max())
                throw std::invalid_argument("not a fitting integer: " + Text(j));
            return Check(static_cast<int>(d), range, j);
        }
        // Unsigned numbers need their own branch before the signed one: the library counts them as
        // integers as well, and a value above the int64 range fetched as signed would turn
        // negative. 3000000000 fits 64 bits but not an int, so it is refused here.
        if (j.is_number_unsigned()) {
            const auto u = j.template get<std::uint64_t>();
            if (!std::in_range<int>(u)) throw std::invalid_argument("too large: " + Text(j));
            return Check(static_cast<int>(u), range, j);
        }
        const auto i = j.template get<std::int64_t>();
        if (!std::in_range<int>(i)) throw std::invalid_argument("out of range: " + Text(j));
        return Check(static_cast<int>(i), range, j);
    }

private:
    static int Check(int v, Range range, const J& j) {
        // 0 passes NonNegative and fails Positive.
        if ((range == Range::NonNegative && v < 0) || (range == Range::Positive && v < 1))
            throw std::invalid_argument("out of range: " + Text(j));
        return v;
    }
    // The value as text for a warning, cut short for a huge value.
    static std::string Text(const J& j) {
        // The replace handler substitutes invalid UTF-8. With the library's strict default, dump
        // would throw on such text and the warning would give that error instead of the real
        // reason.
        std::string t = j.dump(-1, ' ', false, J::error_handler_t::replace);
        // 37 characters plus the three dots make 40, the longest text that is left uncut.
        if (t.size() > 40) t = t.substr(0, 37) + "...";
        return t;
    }
    template <class F>
    void Field(const char* key, const F& read) {
        auto it = m_object.find(key);
        // An absent key is no failure: the field keeps its default without a warning, so records
        // that lack a field still load.
        if (it == m_object.end()) return;
        try {
            // This catch is the boundary for one field. Whatever the converter throws ends here,
            // and the fields after it are still read.
            read(*it);
        } catch (const std::exception& e) {
            log::Warningf("Saved profile: {}.{} cannot be read ({}); it keeps its default", m_record, key,
                          e.what());
        }
    }

    const J& m_object;
    std::string m_record;
};

template <class J>
void RequireObject(const J& j, const char* what) {
    // Raises the same exception type as the library's own conversions. At the top level no
    // FieldReader surrounds it, so it leaves from_json; TryCatchPrefs::LoadObject then reports it
    // and returns nullopt.
    if (!j.is_object())
        throw nlohmann::detail::type_error::create(
            302, std::string(what) + " must be an object, but is " + j.type_name(), &j);
}

template <class J>
void ReadSettings(const J& j, UserSettings& v) {
    RequireObject(j, "userSettings");
    FieldReader<J> r(j, "userSettings");
    r.Float("Sensetivity", v.Sensetivity);
    r.Bool("IsLowQuality", v.IsLowQuality);
    r.Bool("VibrateOnZombies", v.VibrateOnZombies);
    r.Bool("VibrateOnCars", v.VibrateOnCars);
    r.Bool("VibrateOnObstacles", v.VibrateOnObstacles);
}

// An element of a nested list: an object whose named fields must all read (else it is dropped).
template <class J>
int RequiredInt(const J& e, const char* key, Range range) {
    if (!e.is_object()) throw std::invalid_argument("an entry is not a record");
    auto it = e.find(key);
    // A missing key counts as 0 and does not drop the entry: {"carId": 3} in lastSelectedCarColors
    // gives car 3 with colour 0. Only a value that is present but unreadable or out of range
    // throws.
    if (it == e.end()) return 0;
    return FieldReader<J>::ReadInt(*it, range);
}

// Reads over the values v already has, so v should be freshly constructed for the defaults to
// apply. The ranges refuse negative counters and balances, while car and colour ids may be any
// integer.
template <class J>
void ReadProfile(const J& j, UserDataSaveHolder& v) {
    RequireObject(j, "the saved profile");
    FieldReader<J> r(j, "profile");
    r.Int("scores", v.scores);
    r.Int("softMoney", v.softMoney, Range::NonNegative);
    r.Int("hardMoney", v.hardMoney, Range::NonNegative);
    // A profile saved before it was loaded holds track 0; that is refused here and the record's
    // default is used.
    r.Int("currentTrack", v.currentTrack, Range::Positive);
    r.Int("zombiesCounter", v.zombiesCounter, Range::NonNegative);
    r.Record("userSettings", v.userSettings, [](const J& o, UserSettings& s) { ReadSettings(o, s); });
    r.IntList("unlockedCars", v.unlockedCars);
    r.Int("LastSelectedCarId", v.LastSelectedCarId);
    r.Int("watchedAdForCars", v.watchedAdForCars, Range::NonNegative);
    r.Int("watchedAdForCarColors", v.watchedAdForCarColors, Range::NonNegative);
    r.Int("firstPlacePointsToUnlockCar", v.firstPlacePointsToUnlockCar, Range::NonNegative);
    r.IntList("firstPlaceMissedCarIds", v.firstPlaceMissedCarIds);
    r.template List<CarUpgradeLvlHolder>(
        "carUpgardeLvls", v.carUpgardeLvls, [](const J& e, CarUpgradeLvlHolder& h) {
            // Tested against the last accepted enumerator before the cast, so no value outside the
            // known types enters the profile. An entry with an unknown type is dropped and the
            // others stay.
            const int type = RequiredInt(e, "upgradeType", Range::NonNegative);
            if (type > static_cast<int>(UpgradeType::StartBoost))
                throw std::invalid_argument("unknown upgrade type " + std::to_string(type));
            h.upgradeType = static_cast<UpgradeType>(type);
            h.lvl = RequiredInt(e, "lvl", Range::NonNegative);
        });
    r.template List<CarColors>("carsUnlockedColors", v.carsUnlockedColors, [](const J& e, CarColors& c) {
        c.carId = RequiredInt(e, "carId", Range::Any);
        // Calling find is valid because RequiredInt has already thrown for anything but an object.
        // Without this key the car keeps an entry with no colours.
        if (auto it = e.find("unlockedColors"); it != e.end()) {
            // The inner reader handles bad colours by itself: one unreadable colour costs only
            // that colour, not the car's entry, and the car id in the name tells which car the
            // warning means.
            FieldReader<J> colors(e, "carsUnlockedColors[carId=" + std::to_string(c.carId) + "]");
            colors.IntList("unlockedColors", c.unlockedColors);
        }
    });
    r.template List<SelectedCarColor>("lastSelectedCarColors", v.lastSelectedCarColors,
                                      [](const J& e, SelectedCarColor& s) {
                                          s.carId = RequiredInt(e, "carId", Range::Any);
                                          s.colorId = RequiredInt(e, "colorId", Range::Any);
                                      });
    r.Int("lastTrackRateUsWasShowed", v.lastTrackRateUsWasShowed, Range::NonNegative);
    r.Bool("rateUsWasRated", v.rateUsWasRated);
    r.Bool("policyAccepted", v.policyAccepted);
    r.Int("totalZombiesCounter", v.totalZombiesCounter, Range::NonNegative);
}

template <class J>
void WriteSettings(J& j, const UserSettings& v) {
    float sensetivity = v.Sensetivity;
    // A second guard, for settings that are written without passing through the snapshot
    // constructor. JSON has no form for NaN or infinity, and Float would refuse anything but a
    // number on the next load. Only the written value is replaced; v stays as it is.
    if (!std::isfinite(sensetivity)) {
        sensetivity = UserSettings{}.Sensetivity;
        log::Warningf("Saved profile: the steering sensitivity is not a number; {} is written instead",
                      sensetivity);
    }
    j = J::object();
    j["Sensetivity"] = engine::json::detail::Writable(sensetivity);
    j["IsLowQuality"] = v.IsLowQuality;
    j["VibrateOnZombies"] = v.VibrateOnZombies;
    j["VibrateOnCars"] = v.VibrateOnCars;
    j["VibrateOnObstacles"] = v.VibrateOnObstacles;
}

// The keys must match those in ReadProfile letter for letter, odd spellings included. A key
// changed on one side only would be taken as absent on load, and the field would fall back to its
// default without a warning.
template <class J>
void WriteProfile(J& j, const UserDataSaveHolder& v) {
    j = J::object();
    j["scores"] = v.scores;
    j["softMoney"] = v.softMoney;
    j["hardMoney"] = v.hardMoney;
    j["currentTrack"] = v.currentTrack;
    j["zombiesCounter"] = v.zombiesCounter;
    J settings;
    WriteSettings(settings, v.userSettings);
    j["userSettings"] = std::move(settings);
    j["unlockedCars"] = v.unlockedCars;
    j["LastSelectedCarId"] = v.LastSelectedCarId;
    j["watchedAdForCars"] = v.watchedAdForCars;
    j["watchedAdForCarColors"] = v.watchedAdForCarColors;
    j["firstPlacePointsToUnlockCar"] = v.firstPlacePointsToUnlockCar;
    j["firstPlaceMissedCarIds"] = v.firstPlaceMissedCarIds;
    j["carUpgardeLvls"] = v.carUpgardeLvls;
    j["carsUnlockedColors"] = v.carsUnlockedColors;
    j["lastSelectedCarColors"] = v.lastSelectedCarColors;
    j["lastTrackRateUsWasShowed"] = v.lastTrackRateUsWasShowed;
    j["rateUsWasRated"] = v.rateUsWasRated;
    j["policyAccepted"] = v.policyAccepted;
    j["totalZombiesCounter"] = v.totalZombiesCounter;
}

}  // namespace

// The JSON library finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of UserSettings and UserDataSaveHolder. The unqualified from_json call in
// TryCatchPrefs::LoadObject relies on the same rule.
void to_json(engine::Json& j, const UserSettings& v) {
    WriteSettings(j, v);
}
void to_json(engine::OrderedJson& j, const UserSettings& v) {
    WriteSettings(j, v);
}
void from_json(const engine::Json& j, UserSettings& v) {
    ReadSettings(j, v);
}
void from_json(const engine::OrderedJson& j, UserSettings& v) {
    ReadSettings(j, v);
}

void to_json(engine::Json& j, const UserDataSaveHolder& v) {
    WriteProfile(j, v);
}
void to_json(engine::OrderedJson& j, const UserDataSaveHolder& v) {
    WriteProfile(j, v);
}
void from_json(const engine::Json& j, UserDataSaveHolder& v) {
    ReadProfile(j, v);
}
// The overload that LoadObject uses for a stored profile, since it parses the text as OrderedJson
// and passes a new value.
void from_json(const engine::OrderedJson& j, UserDataSaveHolder& v) {
    ReadProfile(j, v);
}

}  // namespace game
