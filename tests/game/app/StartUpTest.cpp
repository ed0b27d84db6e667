// The start-up sequence end to end (fresh and saved profiles), the quality before and after the
// profile, a provider that is ready early, saving on quit, pausing, the language keys and the money
// check of the panel manager.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/ui/Selectable.h"
#include "game/app/AnalyticsHelper.h"
#include "game/app/ShopState.h"
#include "game/app/StartState.h"
#include "game/locale/LocalizationManager.h"
#include "game/profile/UserDataController.h"
#include "game/profile/UserSaveDataManager.h"
#include "game/ui/BasePopupPanel.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PausePanel.h"
#include "game/ui/QuitPanel.h"
#include "game/ui/StartCanvas.h"
#include "tests/game/app/BootFixture.h"

namespace {

using game::States;

// Order matters here: the quit check compares this vector with KeysOf as a whole, so a moved,
// missing or extra key fails it. The spelling is compared too, so "carUpgardeLvls" has to stay
// exactly as the record writes it.
const std::vector<std::string> RECORD_KEYS = {"scores",
                                              "softMoney",
                                              "hardMoney",
                                              "currentTrack",
                                              "zombiesCounter",
                                              "userSettings",
                                              "unlockedCars",
                                              "LastSelectedCarId",
                                              "watchedAdForCars",
                                              "watchedAdForCarColors",
                                              "firstPlacePointsToUnlockCar",
                                              "firstPlaceMissedCarIds",
                                              "carUpgardeLvls",
                                              "carsUnlockedColors",
                                              "lastSelectedCarColors",
                                              "lastTrackRateUsWasShowed",
                                              "rateUsWasRated",
                                              "policyAccepted",
                                              "totalZombiesCounter"};

// Returns the top-level keys in the order they stand in the text. ordered_json keeps insertion
// order, where the plain json type would sort them by name and hide a wrong order.
std::vector<std::string> KeysOf(const std::string& text) {
    std::vector<std::string> keys;
    // The last argument turns parse exceptions off. Malformed or empty text then gives a discarded
    // value, which is not an object, so the caller gets an empty list and a failed comparison
    // instead of a throw.
    const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!j.is_object()) return keys;
    for (const auto& [k, v] : j.items()) keys.push_back(k);
    return keys;
}

class StartUpTest : public apptest::BootFixture {};

// Each case boots from a different mix of stored records, checks the running game, then quits and
// reads back what was written. The three balances differ, so the soft money alone tells which
// record the boot ended up with.
TEST_F(StartUpTest, BootsThroughTheWholeSequenceOnAFreshAndOnASavedProfile) {
    struct Case {
        const char* name;
        const char* localRecord;  // nullptr: a fresh data folder
        const char* cloudRecord;  // nullptr: an empty slot
        const char* decision;
        int softMoney;
    };
    // The decision line depends on the cloud slot only: the fresh and the local case expect the
    // same line, and just the balance, 0 against 321, tells them apart.
    const Case cases[] = {
        {"fresh", nullptr, nullptr, "cloudUserSavedData is null!", 0},
        {"saved on this device", R"({"softMoney":321,"currentTrack":4})", nullptr,
         "cloudUserSavedData is null!", 321},
        {"saved in the cloud", nullptr, R"({"softMoney":555,"currentTrack":9})",
         "cloudUserSavedData is NOT null using cloudUserSavedData!", 555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest runs these two once per test, not once per loop pass, so they are called by hand
        // to give each case a rebuilt fixture. The first pass tears down what gtest has just set
        // up, and gtest's closing TearDown pairs with the last SetUp here.
        TearDown();
        SetUp();
        // The records must be in place before StartGame, because the boot reads them. A null
        // record writes nothing at all, which is a different start from storing an empty string.
        if (c.localRecord) store->SetString("user_saved_data", c.localRecord);
        if (c.cloudRecord) cloud->SetSlotText("UserSaveData", c.cloudRecord);
        StartGame();
        ASSERT_TRUE(RunUntilMain());
        // The decision stands between the authentication line and the finished line: the choice
        // between cloud and local data is expected only once sign-in has answered.
        EXPECT_TRUE(LoggedInOrder({"InitIfNeed", "InitIfNeed #2", "GDManager.OnLoadDictionaries",
                                   "ActivateGPGS done", "Waiting for used saved data initialization!!!!",
                                   "UserIDAndroidProvider OnGPGSAuthenticate success=True", c.decision,
                                   "StartState_onInitializationFinished", "OnLoadSavedDataFromCloud",
                                   "ENTER: MainState", "Loading garage scene is done!"}));
        EXPECT_EQ(CountLogs("InitIfNeed #2"), 1);
        EXPECT_TRUE(game::AnalyticsHelper::initialized());
        EXPECT_EQ(game::AnalyticsHelper::gdManager(), Gd());
        EXPECT_NE(game::AnalyticsHelper::settingsManager(), nullptr);
        EXPECT_TRUE(app->keepScreenOn);
        EXPECT_EQ(app->frameRate, 60);
        EXPECT_EQ(Gd()->lastTargetFrameRate, 60);
        EXPECT_EQ(Gd()->userDataController()->softMoney(), c.softMoney);
        EXPECT_FALSE(Gd()->userDataController()->unlockedCars.empty()) << "filled from the design data";

        // Every scene manager survived the load; the start canvas went, the garage canvas took over
        // and hid the loading screen once the ride was set up.
        for (const char* manager : {"GDManager", "GUIManager", "GPGSManager", "TimeHelper"})
            EXPECT_NE(engine_->Find(manager), nullptr) << manager;
        EXPECT_EQ(engine_->FindObjectOfType<game::StartCanvas>(true), nullptr);
        auto* gui = engine_->FindObjectOfType<game::GUIManager>();
        ASSERT_NE(gui->mainCanvasGO(), nullptr);
        EXPECT_EQ(gui->mainCanvasGO()->name(), "MainCanvas");
        // The screen hides some frames after the main state is entered, so this polls and stops as
        // soon as it is gone. The limit of 600 frames turns a screen that stays up into a failed
        // check below instead of an endless loop.
        for (int i = 0; i < 600 && States::instance()->loadingScreenGO()->activeSelf(); ++i) Frame();
        EXPECT_FALSE(States::instance()->loadingScreenGO()->activeSelf());

        // Quitting saves the record with its keys in order, locally and in the cloud slot.
        Gd()->userDataController()->SetSoftMoney(c.softMoney + 1);
        engine_->RunApplicationQuit();
        Frames(5);
        const std::string local = store->GetString("user_saved_data", "");
        EXPECT_EQ(KeysOf(local), RECORD_KEYS);
        // The balance was raised by one before quitting, so the record must now hold 1, 322 or
        // 556. A record left over from loading would still show the old number. The search is on
        // plain text, so it also relies on there being no space after the colon.
        EXPECT_NE(local.find("\"softMoney\":" + std::to_string(c.softMoney + 1)), std::string::npos) << local;
        // Compared as text, not as parsed values, so the cloud copy must match the local one in
        // key order and formatting as well.
        EXPECT_EQ(cloud->SlotText("UserSaveData"), local);
    }
}

// Stores a low quality setting before the boot and watches when it takes effect: level 1 holds as
// long as StartState is current, and level 0 appears once the main state is reached.
TEST_F(StartUpTest, QualityStaysHighUntilTheProfileIsFilledThenFollowsItsSetting) {
    store->SetString("user_saved_data", R"({"userSettings":{"IsLowQuality":true}})");
    StartGame();
    std::vector<int> levelsInStart;
    // Loops by hand instead of calling RunUntilMain, because the level has to be sampled before
    // every frame. The limit of 10 seconds of engine time ends the loop if the main state never
    // comes.
    while (!InMain() && engine::Time::time() < 10.0f) {
        if (dynamic_cast<game::StartState*>(States::current())) levelsInStart.push_back(app->quality);
        Frame();
    }
    ASSERT_TRUE(InMain());
    // Without this check the loop below would pass on an empty list, having compared nothing.
    ASSERT_FALSE(levelsInStart.empty());
    for (int level : levelsInStart) EXPECT_EQ(level, 1);
    EXPECT_EQ(app->quality, 0) << "applied by the main scene's load";
    EXPECT_TRUE(app->lastExpensive);
}

// A provider that already has its record when asked.
class ReadyProvider final : public game::IUserSavedDataProvider {
public:
    // Points into this object, so the result is valid only while the provider lives, and it shows
    // later saves because they overwrite the same record.
    const game::UserDataSaveHolder* GetUserSavedData() const override { return &record; }
    void Initialize() override {}
    // The listener is counted and dropped, never called. A boot that chose to wait for it would
    // get no answer, and the count would show that it had tried.
    void AddInitializationFinishedListener(const void*, InitializationListener) override { ++listenersAdded; }
    void RemoveInitializationFinishedListener(const void*) override {}
    bool initialized() const override { return true; }
    void SaveUserSavedDataOnCloud(const game::UserDataSaveHolder& r) override { record = r; }
    void SetLocalSavedData(const game::UserDataSaveHolder& r) override { record = r; }
    game::UserDataSaveHolder record;
    int listenersAdded = 0;
};

TEST_F(StartUpTest, AProviderReadyAfterHalfASecondIsReadAtOnceWithoutWaiting) {
    auto p = std::make_unique<ReadyProvider>();
    p->record.hardMoney = 42;
    // Taken before the move, which leaves p null. The object keeps its address under its new
    // owner, so the listener count can still be read after the boot.
    ReadyProvider* provider = p.get();
    game::UserSaveDataManager::SetUserSaveDataProvider(std::move(p));
    StartGame();
    ASSERT_TRUE(RunUntilMain());
    EXPECT_FALSE(Logged("Waiting for used saved data initialization!!!!"));
    EXPECT_FALSE(Logged("StartState_onInitializationFinished"));
    EXPECT_EQ(provider->listenersAdded, 0);
    EXPECT_EQ(Gd()->userDataController()->hardMoney(), 42);
    // A ready provider spares the boot the listener, not the fixed waits: reaching the main state
    // takes at least the sum of both constants.
    EXPECT_GE(engine::Time::time(), game::StartState::MANAGERS_WAIT + game::StartState::PROVIDER_WAIT);
}

// Until the profile is filled it holds no player data, so a save on quit at this point would
// replace the stored 999 with an empty start.
TEST_F(StartUpTest, QuittingBeforeTheProfileIsFilledKeepsTheStoredOne) {
    const std::string saved = R"({"softMoney":999})";
    store->SetString("user_saved_data", saved);
    StartGame();
    Frames(30);  // still behind the loading screen
    // Makes sure the premise holds. If 30 frames were enough to leave StartState, the quit below
    // would test an ordinary save instead.
    ASSERT_TRUE(dynamic_cast<game::StartState*>(States::current()));
    engine_->RunApplicationQuit();
    // The raw text is compared, so even a rewritten record with the same balance would fail here.
    EXPECT_EQ(store->GetString("user_saved_data", ""), saved);
    EXPECT_TRUE(Logged("nothing to save on quit"));
}

TEST_F(StartUpTest, PauseShowsItsPanelOnceInTheMainStateOnly) {
    StartGame();
    ASSERT_TRUE(RunUntilMain());
    game::GDManager* gd = Gd();
    auto* gui = engine_->FindObjectOfType<game::GUIManager>();
    // Two separate counts: shown rises only for a PausePanel, as the cast gives null for other
    // panels and the double negation turns the pointer into 0 or 1, while changes counts pause
    // events in both directions.
    int shown = 0, changes = 0;
    game::BaseGUIPanel::onShowPanel().Add(
        this, [&](game::BaseGUIPanel* p) { shown += !!dynamic_cast<game::PausePanel*>(p); });
    gd->onPauseChanged.Add(this, [&](bool) { ++changes; });
    // Drops the lines of the boot, so the count below covers only the two calls that follow.
    logs_.clear();

    // The second call is logged but finds the game already paused, hence two log lines against one
    // panel and one change event.
    gd->SetPause(true);
    gd->SetPause(true);
    EXPECT_EQ(CountLogs("SetPause True"), 2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(gd->isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(gui->IsActive<game::PausePanel>());
    EXPECT_EQ(gui->GetPanelFromInstances<game::PausePanel>()->transform()->parent(),
              gui->mainCanvasGO()->transform());

    // The back key walks from the pause panel to the quit question and back.
    input->FeedKeyPress(engine::KeyCode::Escape);
    // A fed key does nothing by itself; it is handled when frames run. Time scale 0 does not stop
    // this, so the back key works while the game is paused.
    Frames(2);
    EXPECT_TRUE(gui->IsActive<game::QuitPanel>());
    EXPECT_TRUE(gui->IsActive<game::PausePanel>()) << "the back key never resumes";
    input->FeedKeyPress(engine::KeyCode::Escape);
    Frames(2);
    EXPECT_FALSE(gui->IsActive<game::QuitPanel>());

    gd->SetPause(false);
    EXPECT_FALSE(gui->IsActive<game::PausePanel>());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // One event for the first SetPause(true) and one for SetPause(false); the repeated pause and
    // the back key added none.
    EXPECT_EQ(changes, 2);

    // In the car shop pausing stops time and shows nothing.
    States::Change<game::ShopState>();
    // The state changes at once but its scene arrives over several frames, so this waits for the
    // scene name, for 120 frames at the most.
    for (int i = 0; i < 120 && engine_->scenes().activeSceneName() != "CarShop"; ++i) Frame();
    Frame();
    gd->SetPause(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(gui->GetPanelFromInstances<game::PausePanel>(), nullptr)
        << "gone with the main scene, not reloaded";
    gd->SetPause(false);
    // The handler refers to the local counter, so it has to be removed before this function
    // returns.
    game::BaseGUIPanel::onShowPanel().Remove(this);
}

TEST_F(StartUpTest, LanguageKeysSwitchBetweenEnglishAndRussian) {
    StartGame();
    Frames(2);
    // Russian comes first on purpose: the F7 check then starts from Russian and cannot pass merely
    // because the language was English already.
    input->FeedKeyPress(engine::KeyCode::F8);
    Frames(2);
    EXPECT_EQ(game::LocalizationManager::currentLanguage(), engine::SystemLanguage::Russian);
    input->FeedKeyPress(engine::KeyCode::F7);
    Frames(2);
    EXPECT_EQ(game::LocalizationManager::currentLanguage(), engine::SystemLanguage::English);
}

TEST_F(StartUpTest, CloseApplicationLogsAndQuits) {
    StartGame();
    ASSERT_TRUE(RunUntilMain());
    auto* popup = engine_->FindObjectOfType<game::GUIManager>()->GetPanel<game::BasePopupPanel>();
    popup->ShowCloseApplicationConfirmation();
    // The confirming button is found by position, as the first child, so reordering the popup's
    // buttons would make this click a different one.
    popup->buttonsParent->GetChild(0)->gameObject()->GetComponent<engine::ui::Button>()->Click();
    EXPECT_TRUE(Logged("CloseApplication"));
    EXPECT_EQ(app->quitCalls, 1);
}

TEST_F(StartUpTest, MoneyCheckCountsAnEqualBalanceAsEnough) {
    StartGame();
    ASSERT_TRUE(RunUntilMain());
    game::UserDataController* profile = Gd()->userDataController();
    profile->SetSoftMoney(100);
    profile->SetHardMoney(5);
    auto* gui = engine_->FindObjectOfType<game::GUIManager>();
    struct Case {
        int cost;
        bool soft;
        bool enough;
        const char* message;
    };
    // With 100 coins and 5 gems, a cost of 100 is covered, 101 lacks 101 - 100 = 1 coin, and
    // 2000000000 lacks 2000000000 - 5 = 1999999995 gems. A negative cost counts as covered.
    const Case cases[] = {
        {100, true, true, nullptr}, {101, true, false, "You need 1 more coins."},
        {5, false, true, nullptr},  {2000000000, false, false, "You need 1999999995 more gems."},
        {-3, true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        // Starts empty, so a call that runs neither callback fails the comparison as well.
        std::string ran;
        // A popup left open by the refused case before would be taken for one shown by this case.
        // There is none yet in the first pass, hence the null check.
        if (auto* popup = gui->GetPanelFromInstances<game::BasePopupPanel>()) popup->Hide();
        gui->TryToSpendMoney(
            c.cost, c.soft, [&] { ran = "enough"; }, [&] { ran = "not enough"; });
        EXPECT_EQ(ran, c.enough ? "enough" : "not enough");
        auto* popup = gui->GetPanelFromInstances<game::BasePopupPanel>();
        // An affordable cost may leave no popup instance or a hidden one; both count as not shown.
        EXPECT_EQ(popup && popup->gameObject()->activeSelf(), !c.enough);
        if (!c.enough) {
            EXPECT_EQ(popup->messageTextLocale->textComponent()->text(), c.message);
        }
        EXPECT_EQ(profile->softMoney(), 100) << "only checks";
    }
}

}  // namespace
