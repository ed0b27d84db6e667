// The desktop game services on a temporary cloud folder: sign-in, callbacks on a later frame, slots
// with versions and the two conflict strategies (two installs on one folder), leaderboards.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/DesktopGameServices.h"
#include "engine/platform/FakeGameServices.h"
#include "engine/platform/UserDataFolder.h"
#include "tests/support/EngineFixture.h"

using engine::ConflictResolutionStrategy;
using engine::DataSource;
using engine::DesktopGameServices;
using engine::SavedGameMetadata;
using engine::SavedGameRequestStatus;
using Status = engine::SavedGameRequestStatus;

namespace {

// The two helpers copy byte for byte and add no terminator, so an empty string becomes an empty
// buffer and back, which is what the checks on a never written slot compare with.
engine::IGameServices::Bytes B(const std::string& s) {
    return {s.begin(), s.end()};
}
std::string S(const engine::IGameServices::Bytes& b) {
    return {b.begin(), b.end()};
}

}  // namespace

// Fixture for several services on one temporary folder. Each entry in clients plays a separate
// install, so anything one client sees of another has passed through the folder.
class GameServices : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Process id plus test name keeps test processes running side by side out of each other's
        // folders. Clearing it first drops leftovers from an earlier run that had the same id.
        folder = std::filesystem::path(testing::TempDir()) /
                 ("zr_cloud_" + std::to_string(::getpid()) + "_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        // Clients go first, so none outlives the engine or is still using the folder when it is
        // deleted.
        clients.clear();
        EngineFixture::TearDown();
        std::filesystem::remove_all(folder);
    }

    // A new install on the shared folder, activated and signed in.
    DesktopGameServices& Client(bool signIn = true) {
        // The false is the failSignIn option, so this client's sign-in is expected to succeed.
        clients.push_back(
            std::make_unique<DesktopGameServices>(engine::DesktopGameServicesOptions{folder, false}));
        // Refers to the service itself, not to the vector's element. Later Client() calls may move
        // the pointers, but references already handed out stay valid.
        auto& c = *clients.back();
        c.Activate({});
        if (signIn) {
            bool ok = false;
            c.Authenticate([&](bool s) { ok = s; });
            Step();
            EXPECT_TRUE(ok);
        }
        return c;
    }
    // One frame, then every client's answers.
    void Step() {
        // The frame must pass before delivery, because answers are held back for a later frame.
        // Clients deliver in creation order, and a callback must not add a client while this loop
        // walks the vector.
        Frame();
        for (auto& c : clients) c->DeliverCallbacks();
    }
    // Opens a slot and returns the metadata that Read and Commit need. The status starts as
    // InternalError, so an answer that never comes fails the check just as an error does.
    SavedGameMetadata Open(DesktopGameServices& c, ConflictResolutionStrategy strategy,
                           const std::string& name = "UserSaveData") {
        SavedGameMetadata meta;
        Status status = Status::InternalError;
        c.OpenWithAutomaticConflictResolution(name, DataSource::ReadCacheOrNetwork, strategy,
                                              [&](Status s, const SavedGameMetadata& m) {
                                                  status = s;
                                                  meta = m;
                                              });
        Step();
        EXPECT_EQ(status, Status::Success);
        return meta;
    }
    // Takes metadata from Open. A slot that was never committed reads as success with no bytes,
    // which gives "".
    std::string Read(DesktopGameServices& c, const SavedGameMetadata& meta) {
        std::string text;
        c.ReadBinaryData(meta, [&](Status s, const auto& bytes) {
            EXPECT_EQ(s, Status::Success);
            text = S(bytes);
        });
        Step();
        return text;
    }
    // Returns the status instead of checking it, since several tests expect a refusal or a
    // conflict. The metadata is copied to result whatever the status: a ConflictError still
    // reports the version now in the slot.
    Status Commit(DesktopGameServices& c, const SavedGameMetadata& meta, const std::string& text,
                  SavedGameMetadata* result = nullptr) {
        Status status = Status::InternalError;
        c.CommitUpdate(meta, {}, B(text), [&](Status s, const SavedGameMetadata& m) {
            status = s;
            if (result) *result = m;
        });
        Step();
        return status;
    }

    std::filesystem::path folder;
    // In creation order, which is also the order of delivery in Step.
    std::vector<std::unique_ptr<DesktopGameServices>> clients;
};

TEST_F(GameServices, AnswersArriveOnALaterFrameNeverInsideTheCall) {
    // Installed in the engine instead of added to clients, so Frame() alone has to deliver the
    // answers here.
    engine::InstallGameServices(
        E(), std::make_unique<DesktopGameServices>(engine::DesktopGameServicesOptions{folder, false}));
    auto& s = *E().services().Get<engine::IGameServices>();
    s.Activate({});
    std::vector<std::string> order;
    s.Authenticate([&](bool ok) {
        // Sign-in has already taken effect when its answer runs, so the score sent from inside it
        // is accepted: "reported" comes on the second frame, not on the first.
        order.push_back(ok ? "signed in" : "failed");
        // A request made from an answer is answered on the frame after.
        s.ReportScore(5, "tracks", [&](bool r) { order.push_back(r ? "reported" : "not reported"); });
    });
    // Throws between two good listeners. "third" in the list below shows that delivery carried on
    // past it.
    s.Authenticate([](bool) { throw std::runtime_error("listener broke"); });
    s.Authenticate([&](bool) { order.push_back("third"); });
    EXPECT_TRUE(order.empty());
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"signed in", "third"})) << "a throwing answer stops no other";
    Frame();
    EXPECT_EQ(order.back(), "reported");
}

// Four ways for sign-in to fail, each expected to give exactly one negative answer and to leave
// the later calls refused through their callbacks.
TEST_F(GameServices, SignInFailsWhenAskedOrWhenTheFolderIsUnusable) {
    struct Case {
        const char* name;
        bool failSignIn;
        bool activate;
        bool folderIsAFile;
    };
    for (const Case c :
         {Case{"option", true, true, false}, Case{"not activated", false, false, false},
          Case{"folder is a file", false, true, true}, Case{"file is not a database", false, true, false}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        if (c.folderIsAFile) {
            // A plain file at the folder's own path means no directory can exist there.
            std::ofstream(folder) << "x";
        } else if (std::string(c.name) == "file is not a database") {
            std::filesystem::create_directories(folder);
            // The directory is usable but the data file in it is 4096 letters. The temporary
            // stream closes at the end of this statement, so the bytes are written before the
            // service looks at them.
            std::ofstream(folder / DesktopGameServices::FILE_NAME) << std::string(4096, 'z');
        }
        DesktopGameServices s({folder, c.failSignIn});
        if (c.activate) s.Activate({});
        // Counts the answers, because a failure must be reported once, not dropped or repeated.
        // The flag starts true so that silence cannot pass for a failure.
        int answers = 0;
        bool ok = true;
        s.Authenticate([&](bool r) {
            ++answers;
            ok = r;
        });
        // This service is not in clients, so Step() only moves the frame on and the service needs
        // its own delivery call.
        Step();
        s.DeliverCallbacks();
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(s.IsAuthenticated());
        // Nothing works without sign-in.
        Status status = Status::Success;
        s.OpenWithAutomaticConflictResolution("UserSaveData", DataSource::ReadCacheOrNetwork,
                                              ConflictResolutionStrategy::UseLastKnownGood,
                                              [&](Status st, const SavedGameMetadata&) { status = st; });
        // Starts at the opposite of the expected value, like status above, so only a real answer
        // can satisfy the checks.
        bool reported = true;
        s.ReportScore(1, "tracks", [&](bool r) { reported = r; });
        Frame();
        s.DeliverCallbacks();
        EXPECT_EQ(status, Status::AuthenticationError);
        EXPECT_FALSE(reported);
        std::filesystem::remove_all(folder);
    }
}

TEST_F(GameServices, SlotsKeepVersionsAcrossInstallsAndRestarts) {
    auto& a = Client();
    SavedGameMetadata first = Open(a, ConflictResolutionStrategy::UseMostRecentlySaved);
    // Version 0 means nothing has been committed yet; the first commit makes it 1.
    EXPECT_EQ(first.version, 0);
    EXPECT_EQ(Read(a, first), "");
    SavedGameMetadata written;
    EXPECT_EQ(Commit(a, first, "one", &written), Status::Success);
    EXPECT_EQ(written.version, 1);
    EXPECT_FALSE(written.isOpen);
    // Commit takes the metadata by const reference, so the caller's copy is the same as before the
    // first commit. The refusal therefore comes from the service's own knowledge that this open
    // has been used up.
    EXPECT_EQ(Commit(a, first, "again"), Status::BadInputError) << "a commit closes the game";
    // Another install on the folder, and a restart of the first, see the committed slot.
    auto& b = Client();
    auto meta = Open(b, ConflictResolutionStrategy::UseLastKnownGood);
    EXPECT_EQ(meta.version, 1);
    EXPECT_EQ(Read(b, meta), "one");
    // From here on the reference a dangles and must not be used. Erasing only shifts the pointer
    // to b's service, so b stays valid.
    clients.front().reset();
    clients.erase(clients.begin());
    auto& again = Client();
    EXPECT_EQ(Read(again, Open(again, ConflictResolutionStrategy::UseLastKnownGood)), "one");
    // Bad names and games that were never opened are refused.
    Status status = Status::Success;
    // The name mixes path and SQL characters. It is refused with BadInputError, and the refusal
    // arrives through the callback like other answers.
    again.OpenWithAutomaticConflictResolution("../x; DROP TABLE slots", DataSource::ReadNetworkOnly,
                                              ConflictResolutionStrategy::UseLastKnownGood,
                                              [&](Status s, const SavedGameMetadata&) { status = s; });
    Step();
    EXPECT_EQ(status, Status::BadInputError);
    // Built by hand with a real slot name and isOpen set, so only the made-up openId gives it
    // away. Setting the flag is not enough to be allowed to commit.
    SavedGameMetadata never;
    never.filename = "UserSaveData";
    never.isOpen = true;
    never.openId = 999;
    EXPECT_EQ(Commit(again, never, "x"), Status::BadInputError);
}

// Two installs open the same version; the second to commit meets a conflict, settled by the
// strategy its open asked for.
TEST_F(GameServices, ConflictStrategiesWithTwoInstallsOnOneFolder) {
    auto& a = Client();
    auto& b = Client();
    Commit(a, Open(a, ConflictResolutionStrategy::UseMostRecentlySaved), "base");  // version 1

    // Most recently saved: the newer commit wins.
    auto aOpen = Open(a, ConflictResolutionStrategy::UseMostRecentlySaved);
    auto bOpen = Open(b, ConflictResolutionStrategy::UseMostRecentlySaved);
    EXPECT_EQ(Commit(b, bOpen, "from b"), Status::Success);  // version 2
    SavedGameMetadata result;
    EXPECT_EQ(Commit(a, aOpen, "from a", &result), Status::Success);
    EXPECT_EQ(result.version, 3);
    EXPECT_EQ(Read(b, Open(b, ConflictResolutionStrategy::UseLastKnownGood)), "from a");

    // Last known good: the version the opener saw is kept, its own commit dropped.
    aOpen = Open(a, ConflictResolutionStrategy::UseLastKnownGood);
    bOpen = Open(b, ConflictResolutionStrategy::UseMostRecentlySaved);
    EXPECT_EQ(Commit(b, bOpen, "from b again"), Status::Success);  // version 4
    EXPECT_EQ(Commit(a, aOpen, "dropped", &result), Status::ConflictError);
    EXPECT_EQ(result.version, 5);
    auto last = Open(b, ConflictResolutionStrategy::UseLastKnownGood);
    EXPECT_EQ(last.version, 5);
    EXPECT_EQ(Read(b, last), "from a");

    // Without a conflict either strategy simply writes.
    EXPECT_EQ(Commit(a, Open(a, ConflictResolutionStrategy::UseLastKnownGood), "plain"), Status::Success);
    EXPECT_EQ(Read(b, Open(b, ConflictResolutionStrategy::UseLastKnownGood)), "plain");
}

TEST_F(GameServices, LeaderboardsKeepTheBestScoreAndShowingRaisesAnEvent) {
    auto& a = Client();
    auto& b = Client();
    std::vector<bool> answers;
    auto note = [&](bool ok) { answers.push_back(ok); };
    // On "tracks" the scores 12, 30 and 20 come from two installs. The best is 30, and a reads it
    // although b reported it, because the boards are shared through the folder.
    a.ReportScore(12, "tracks", note);
    b.ReportScore(30, "tracks", note);
    a.ReportScore(20, "tracks", note);
    a.ReportScore(7, "zombies", note);
    // An empty board name is refused, which is the single false among the answers.
    a.ReportScore(7, "", note);
    Step();
    // Each install answers in its own order: a's four, then b's one.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false, true}));
    EXPECT_EQ(a.BestScore("tracks"), 30);
    EXPECT_EQ(b.BestScore("zombies"), 7);
    EXPECT_FALSE(a.BestScore("nothing"));

    int shown = 0;
    a.onShowLeaderboards.Add(nullptr, [&] { ++shown; });
    // The event waits for delivery like an answer does, so the counter is still 0 right after the
    // call and becomes 1 in Step().
    a.ShowLeaderboardUI();
    EXPECT_EQ(shown, 0);
    Step();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(a.leaderboardRequests(), 1);
    // Activated but not signed in. Both listeners raise the same counter, so an event from this
    // client would make it 2.
    auto& offline = Client(false);
    offline.onShowLeaderboards.Add(nullptr, [&] { ++shown; });
    offline.ShowLeaderboardUI();
    Step();
    EXPECT_EQ(shown, 1) << "not signed in: nothing to show";
}

// Uses the fake without an engine, so answers move only when DeliverCallbacks is called.
TEST(FakeGameServices, EachStepCanFailAndAnswersWaitForAFrame) {
    engine::FakeGameServices fake;
    fake.failOpen = true;
    fake.failure = Status::TimeoutError;
    Status status = Status::Success;
    fake.OpenWithAutomaticConflictResolution("UserSaveData", DataSource::ReadCacheOrNetwork,
                                             ConflictResolutionStrategy::UseLastKnownGood,
                                             [&](Status s, const SavedGameMetadata&) { status = s; });
    EXPECT_EQ(fake.pendingAnswers(), 1u);
    fake.DeliverCallbacks();  // no engine: delivered on the first delivery
    EXPECT_EQ(status, Status::TimeoutError);
    fake.SetSlotText("UserSaveData", "abc");
    std::string read;
    // Only the file name is filled in and no open succeeded before, yet the read works. The
    // failOpen switch is still on too, so it affects opening and not reading.
    SavedGameMetadata game;
    game.filename = "UserSaveData";
    fake.ReadBinaryData(game, [&](Status, const auto& bytes) { read = S(bytes); });
    fake.DeliverCallbacks();
    EXPECT_EQ(read, "abc");
}

TEST_F(GameServices, TheDefaultCloudFolderIsBesideTheUserData) {
    // With a trailing slash the last component of the path is empty, so simply appending to it
    // would land inside the data folder. Both spellings must give the same sibling folder.
    for (const char* data : {"data", "data/"}) {
        engine::SetUserDataFolder(folder / data);
        EXPECT_EQ(DesktopGameServices::DefaultFolder(), folder / "data-cloud") << data;
    }
    // The setting outlives the test object, so it is cleared before other tests run.
    engine::SetUserDataFolder({});
}
