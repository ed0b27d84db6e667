// The preference layer: reads that never throw, plain setters that do, the boolean rule, and the
// cached preferences with their tolerance and callbacks.

#include <gtest/gtest.h>

#include "game/data/GeneratedTrackData.h"
#include "game/profile/PrefsSavedData.h"
#include "game/profile/SettingsManager.h"
#include "game/profile/TryCatchPrefs.h"
#include "tests/game/profile/PrefsFixture.h"

using engine::LogType;
using engine::SystemLanguage;
using game::PrefsSavedDataBool;
using game::PrefsSavedDataFloat;
using game::PrefsSavedDataSystemLanguage;
using game::TryCatchPrefs;
using testing_support::LogCapture;

// Checks how preferences are read, written and cached, against the in-memory store that
// PrefsFixture registers as the engine's preference service. The tests plant raw values in
// store->values, call TryCatchPrefs or build a cached preference, then compare the result with the
// store's contents, its write and flush counters and the captured log. No store is passed to the
// code under test; it finds the registered one, so the fixture must be set up before a preference
// or SettingsManager is built.
class PrefsLayer : public testing_support::PrefsFixture {};

TEST_F(PrefsLayer, BooleansAreTrueOnlyForOne) {
    // The default passed is true, so a false result for 0, 2 and -1 proves that the stored number
    // decided and not the default.
    for (auto [stored, expected] : {std::pair{1, true}, {0, false}, {2, false}, {-1, false}}) {
        store->values["flag"] = stored;
        EXPECT_EQ(TryCatchPrefs::GetBool("flag", true), expected) << stored;
    }
    store->values.erase("flag");
    EXPECT_TRUE(TryCatchPrefs::GetBool("flag", true));
    EXPECT_FALSE(TryCatchPrefs::GetBool("flag", false));
    TryCatchPrefs::SetBoolAndSave("flag", true);
    EXPECT_EQ(std::get<int>(store->values.at("flag")), 1);
    EXPECT_EQ(store->flushes, 1);
}

TEST_F(PrefsLayer, ReadsOfAFailingStoreReportAndGiveTheDefault) {
    store->values["n"] = 5;
    store->values["obj"] = std::string(R"({"scores":3})");
    store->failReads = true;
    LogCapture log;
    // The key holds 5 and the default is 7, so the result tells a failed read from a successful
    // one.
    EXPECT_EQ(TryCatchPrefs::GetInt("n", 7), 7);
    EXPECT_FLOAT_EQ(TryCatchPrefs::GetFloat("n", 0.5f), 0.5f);
    EXPECT_TRUE(TryCatchPrefs::GetBool("n", true));
    EXPECT_FALSE(TryCatchPrefs::LoadObject<game::GeneratedTrackData>("obj"));
    // One entry for each of the four reads above: a failure is reported every time, not just the
    // first.
    EXPECT_EQ(log.Count(LogType::Exception), 4);
    EXPECT_TRUE(log.Has(LogType::Exception, "disk I/O error"));
}

TEST_F(PrefsLayer, FailingWritesAreLoggedBySaveObjectAndThrownByTheSetters) {
    store->failWrites = true;
    LogCapture log;
    // SaveObject swallows the store's error, so its caller learns of a lost save only from the
    // log. The setters below let PrefsError through, and their callers must be ready for it.
    EXPECT_NO_THROW(TryCatchPrefs::SaveObject("obj", game::GeneratedTrackData{}));
    EXPECT_TRUE(log.Has(LogType::Error, "SaveObject error: attempt to write a readonly database "));
    EXPECT_THROW(TryCatchPrefs::SetInt("n", 1), engine::PrefsError);
    EXPECT_THROW(TryCatchPrefs::SetFloat("f", 1.0f), engine::PrefsError);
    EXPECT_THROW(TryCatchPrefs::SetBoolAndSave("b", true), engine::PrefsError);
}

TEST_F(PrefsLayer, FloatChangesWithinTheToleranceAreIgnored) {
    int inits = 0;
    std::vector<float> changes;
    PrefsSavedDataFloat volume(
        "vol", 0.5f, [&] { ++inits; }, [&](float v) { changes.push_back(v); });
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(volume.initialized());
    // Taken as a baseline, so the checks below count only the flushes that SetValue causes.
    const int flushes = store->flushes;

    volume.SetValue(0.5f + 0.00005f);  // half the tolerance
    volume.SetValue(0.5f);
    EXPECT_TRUE(changes.empty());
    // Zero since the start of the test: construction did not write the default 0.5 under the
    // missing key either.
    EXPECT_EQ(store->writes, 0);
    EXPECT_EQ(store->flushes, flushes);

    volume.SetValue(0.5f + 0.0002f);  // twice the tolerance
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0], 0.5002f);
    EXPECT_EQ(store->writes, 1);
    EXPECT_EQ(store->flushes, flushes + 1);
    EXPECT_FLOAT_EQ(std::get<float>(store->values.at("vol")), 0.5002f);
    volume.InitValueIfNeeded();
    EXPECT_EQ(inits, 1) << "the init callback runs once, at construction";
}

TEST_F(PrefsLayer, CachedValuesLoadOnceAndCallbacksCannotHurtTheCaller) {
    store->values["auto"] = 0;
    store->values["lang"] = 30;
    LogCapture log;
    PrefsSavedDataBool autoLang("auto", true);
    int calls = 0;
    PrefsSavedDataSystemLanguage lang(
        "lang", SystemLanguage::Unknown, [] { throw std::runtime_error("init broke"); },
        [&](SystemLanguage) {
            ++calls;
            throw std::runtime_error("listener broke");
        });
    EXPECT_FALSE(autoLang.GetValue());
    EXPECT_EQ(lang.GetValue(), SystemLanguage::Russian);
    // Changed behind the cache's back, which also sets up the next check: SetValue compares with
    // the cached Russian, not with the stored 10, and so sees no change.
    store->values["lang"] = 10;  // the cache is not read again
    EXPECT_EQ(lang.GetValue(), SystemLanguage::Russian);

    EXPECT_TRUE(log.Has(LogType::Exception, "init broke"));
    lang.SetValue(SystemLanguage::Russian);
    EXPECT_EQ(calls, 0);
    EXPECT_NO_THROW(lang.SetValue(SystemLanguage::Turkish));
    EXPECT_EQ(calls, 1);
    // The new value is in the store although the listener threw.
    EXPECT_EQ(std::get<int>(store->values.at("lang")), 37);
    EXPECT_TRUE(log.Has(LogType::Exception, "listener broke"));
}

TEST_F(PrefsLayer, SettingsDefaultsAndTheVolumeCallback) {
    audio->volume = 0.25f;
    game::SettingsManager settings;
    EXPECT_TRUE(settings.initialized());
    EXPECT_EQ(settings.selectedLanguage.GetValue(), SystemLanguage::Unknown);
    EXPECT_TRUE(settings.autoSelectLanguage.GetValue());
    EXPECT_FLOAT_EQ(settings.soundVolume.GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(audio->volume, 1.0f) << "the loaded volume is applied at once";

    // The volume reaching the audio device stays within 0 to 1: 1.7 arrives as 1.0 and -0.3 as
    // 0.0.
    settings.soundVolume.SetValue(1.7f);
    EXPECT_FLOAT_EQ(audio->volume, 1.0f);
    settings.soundVolume.SetValue(-0.3f);
    EXPECT_FLOAT_EQ(audio->volume, 0.0f);
    settings.soundVolume.SetValue(0.4f);
    EXPECT_FLOAT_EQ(audio->volume, 0.4f);
    EXPECT_FLOAT_EQ(std::get<float>(store->values.at("soundVolume")), 0.4f);

    game::SettingsManager again;
    EXPECT_FLOAT_EQ(again.soundVolume.GetValue(), 0.4f);
}
